/*
 * Installed as the shared clock while alive. It returns a stored time that only set() and
 * advanceSeconds() change, under a mutex so other threads may read it.
 */
#include "fakes/ManualClock.h"

ManualClock::ManualClock(const QDateTime& start)
    : now_(start)
{
    Clock::setShared(this);
}

ManualClock::~ManualClock()
{
    Clock::setShared(nullptr);
}

QDateTime ManualClock::now() const
{
    std::lock_guard<std::mutex> hold(mutex_);
    return now_;
}

void ManualClock::set(const QDateTime& time)
{
    std::lock_guard<std::mutex> hold(mutex_);
    now_ = time;
}

void ManualClock::advanceSeconds(qint64 seconds)
{
    std::lock_guard<std::mutex> hold(mutex_);
    now_ = now_.addSecs(seconds);
}
