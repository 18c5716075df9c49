#pragma once
// The bar above the screens of a navigation container: a back button, the top screen's title
// and its bar buttons. The container tells it what to show; a tap on back is reported back.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class ViewController;

class NavigationBar final : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // Shows the item of `top`; the back button appears when there is a `previous` screen and
    // `top` has no left buttons of its own.
    void showItem(const ViewController* top, const ViewController* previous);

    QString titleText() const;
    QToolButton* backButton() const { return back_; }

signals:
    void backRequested();

private:
    void fill(QHBoxLayout* row, const QList<QAction*>& actions);

    QToolButton* back_;
    QLabel* title_;
    QHBoxLayout* left_;
    QHBoxLayout* right_;
};
