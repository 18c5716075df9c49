/*
 * Polling waits for tests: between checks of the condition they run pending events and sleep 1 ms,
 * until the condition holds or the deadline passes. waitFor wraps that in a gtest result naming
 * what was waited for. runPostedWork builds its own condition by posting work behind everything
 * already queued.
 */
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Processes events for at most 10 ms per pass, so the condition is checked again soon.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void spinEventLoop(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

testing::AssertionResult waitFor(const std::string& condition, const std::function<bool()>& holds, int timeoutMs)
{
    if (waitUntil(holds, timeoutMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << timeoutMs / 1000.0 << " s for " << condition;
}

testing::AssertionResult runPostedWork()
{
    // A queued call runs after what was posted before it, and starts a timer that fires after
    // the timers that were already due.
    bool done = false;
    // context lives on the stack and outlives both lambdas, because the wait returns only once
    // done is set or time runs out.
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { QTimer::singleShot(0, &context, [&] { done = true; }); }, Qt::QueuedConnection);
    return waitFor("the work posted so far to run", [&] { return done; });
}
