#pragma once
// The desktop in place of a phone's application lifecycle. The application's state (Qt's
// active / inactive) and its main window (minimised counts as the background) are
// folded into one state, and each change of it is told to the delegate in the order a phone
// would: resign before background, foreground before active. A timer at the next local
// midnight stands for the platform's "significant time change".
#include <QObject>
#include <QTimer>

class ApplicationLifecycleDelegate;
class QWidget;

class LifecycleBridge final : public QObject {
    Q_OBJECT
public:
    enum class State { active, inactive, background };

    // Starts in the inactive state; the first activation of the window makes it active.
    LifecycleBridge(ApplicationLifecycleDelegate& delegate, QWidget* mainWindow, QObject* parent = nullptr);

    State state() const { return state_; }
    // The one entry of every change (Qt's signals and the window's events end here).
    void moveTo(State next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleMidnight();

    ApplicationLifecycleDelegate& delegate_;
    QWidget* window_;
    State state_ = State::inactive;
    QTimer midnight_;
};
