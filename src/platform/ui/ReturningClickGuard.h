#pragma once
// The click that brings a covered window back only brings it back. A cover over a window goes as
// the window becomes active again, and the window system hands over the press of the click that
// made it active right after the activation: it would land on whatever the cover hid. For as long
// as a double click takes after the cover went, the presses that reach that window are dropped,
// and their releases with them, before any widget (or the focus) sees them; the next click is
// whole, also when a dropped press's release never reached the window. Other windows (an alert
// the lock lets through) take theirs.
#include <QObject>
#include <QTimer>

class QWidget;

class ReturningClickGuard final : public QObject {
    Q_OBJECT
public:
    // `content`: what the cover lay over; its window is the one guarded, whichever it is then.
    explicit ReturningClickGuard(QWidget& content, QObject* parent = nullptr);

    // The cover has just gone.
    void arm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopWhenDone();

    QWidget& content_;
    QTimer moment_;
    bool releaseToDrop_ = false;
};
