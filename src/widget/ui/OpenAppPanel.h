#pragma once
// A text above an open-app button: the base of the widget's please-login and compact views.
// The button asks the controller to open the application.
#include <QWidget>

class QLabel;
class QPushButton;

class OpenAppPanel : public QWidget {
    Q_OBJECT
public:
    explicit OpenAppPanel(QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QPushButton* button() const { return button_; }

signals:
    void openApplication();

private:
    QLabel* label_;
    QPushButton* button_;
};
