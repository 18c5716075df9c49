/*
 * Hands out the installed clock, or the system clock while none is installed; the pointer is
 * atomic, so any thread may read it while a test swaps it.
 */
#include "platform/Clock.h"

#include <atomic>

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const SystemClock systemClock;
std::atomic<const Clock*> installed{nullptr};

} // namespace

const Clock& Clock::shared()
{
    const Clock* clock = installed.load();
    return clock ? *clock : systemClock;
}

void Clock::setShared(const Clock* clock)
{
    installed.store(clock);
}
