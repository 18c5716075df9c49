#pragma once
// A clock that stands still until the test moves it; installed as the shared clock while alive.
#include "platform/Clock.h"

#include <mutex>

class ManualClock final : public Clock {
public:
    explicit ManualClock(const QDateTime& start);
    ~ManualClock() override;

    QDateTime now() const override;
    void set(const QDateTime& time);
    void advanceSeconds(qint64 seconds);

private:
    mutable std::mutex mutex_;
    QDateTime now_;
};
