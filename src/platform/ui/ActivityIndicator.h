#pragma once
// A spinning waiting indicator: turning spokes while animating, hidden while stopped unless told
// otherwise.
#include <QTimer>
#include <QWidget>

class ActivityIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_.isActive(); }
    void setHidesWhenStopped(bool hides);

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
    bool hidesWhenStopped_ = true;
};
