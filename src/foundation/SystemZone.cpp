/*
 * Gives each thread a cached system time zone instead of asking the system on every call. A thread
 * looks the zone up again on its first call, when its cached lookup is a second old or more, or
 * when TZ differs from the value it saw at that lookup.
 */
#include "foundation/SystemZone.h"

#include <QByteArray>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds lookAgainAfter{1};

std::optional<QByteArray> zoneVariable()
{
    const char* value = std::getenv("TZ");
    return value ? std::optional<QByteArray>(QByteArray(value)) : std::nullopt;
}

} // namespace

QTimeZone SystemZone::current()
{
    struct LookedUp {
        QTimeZone zone;
        std::optional<QByteArray> variable;
        Clock::time_point at;
        bool done = false;
    };
    // thread_local: each thread has its own copy, so no lock is needed around it.
    thread_local LookedUp last;
    const Clock::time_point now = Clock::now();
    // An unset TZ is nullopt, which compares unequal to any set value, even an empty one.
    std::optional<QByteArray> variable = zoneVariable();
    if (!last.done || now - last.at >= lookAgainAfter || variable != last.variable) {
        last.zone = QTimeZone::systemTimeZone();
        last.variable = std::move(variable);
        last.at = now;
        last.done = true;
    }
    return last.zone;
}
