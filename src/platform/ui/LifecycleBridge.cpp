/*
 * Translates Qt's application-state signal and the main window's minimise and activate events into
 * calls to `moveTo`. Each call that changes the state reports the change to the delegate as a
 * phone's callback sequence. A single-shot timer is re-armed after every firing, so the midnight
 * callback recurs daily.
 */
#include "platform/ui/LifecycleBridge.h"

#include "platform/ApplicationLifecycleDelegate.h"
#include "platform/Clock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

LifecycleBridge::LifecycleBridge(ApplicationLifecycleDelegate& delegate, QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , delegate_(delegate)
    , window_(mainWindow)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // An active but minimised window still counts as the background; Hidden and Suspended go
        // there too.
        if (state == Qt::ApplicationActive)
            moveTo(window_ && window_->isMinimized() ? State::background : State::active);
        else if (state == Qt::ApplicationInactive)
            moveTo(window_ && window_->isMinimized() ? State::background : State::inactive);
        else
            moveTo(State::background);
    });
    if (window_)
        window_->installEventFilter(this);
    midnight_.setSingleShot(true);
    connect(&midnight_, &QTimer::timeout, this, [this] {
        delegate_.applicationSignificantTimeChange();
        scheduleMidnight();
    });
    scheduleMidnight();
}

void LifecycleBridge::moveTo(State next)
{
    // Repeated signals for the same state, such as Qt's activation together with the window's
    // activate event, report nothing twice.
    if (next == state_)
        return;
    const State previous = state_;
    state_ = next;
    // Trace: active to background calls resign, then background. Background to active calls
    // foreground, then active. Background to inactive calls only foreground. Inactive to active
    // calls only active.
    if (previous == State::active)
        delegate_.applicationWillResignActive();
    if (next == State::background) {
        delegate_.applicationDidEnterBackground();
        return;
    }
    if (previous == State::background)
        delegate_.applicationWillEnterForeground();
    if (next == State::active)
        delegate_.applicationDidBecomeActive();
}

bool LifecycleBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        // Closing the window ends the program rather than sending it to the background.
        if (event->type() == QEvent::WindowStateChange) {
            if (window_->isMinimized())
                moveTo(State::background);
            else if (window_->isActiveWindow()) // back so soon that the focus never went elsewhere
                moveTo(State::active);
        } else if (event->type() == QEvent::WindowActivate && !window_->isMinimized()) {
            moveTo(State::active);
        }
    }
    return QObject::eventFilter(watched, event);
}

void LifecycleBridge::scheduleMidnight()
{
    const QDateTime now = Clock::shared().now();
    const QDateTime next = now.date().addDays(1).startOfDay();
    // Waits at least a second, so that a clock already at or just before midnight does not fire
    // again at once. For example, 500 ms left becomes 1000 ms.
    midnight_.start(std::chrono::milliseconds(std::max<qint64>(1000, now.msecsTo(next))));
}
