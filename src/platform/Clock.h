#pragma once
// The time source of the system. Production uses the system clock; tests install their own
// so that "today", "yesterday" and time-outs are deterministic.
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    static const Clock& shared();
    // Installs a clock (nullptr restores the system clock); the caller keeps ownership.
    static void setShared(const Clock* clock);
};
