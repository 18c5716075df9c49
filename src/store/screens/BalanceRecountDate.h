#pragma once
// The moment from which the saved balances count as out of date (`countBalanceDate`): held in
// memory by the writer only, nothing when the process starts. The balance screen asks it from
// its own threads while a rebuild it started may set it, so reads and writes take a lock.
#include <QDateTime>

#include <mutex>
#include <optional>

class BalanceRecountDate {
public:
    // YES while no date is set or the date lies before the current time (Clock::shared()).
    bool ifNeedRecountBalanceByDate() const;
    void setCountBalanceDate(std::optional<QDateTime> date);
    std::optional<QDateTime> countBalanceDate() const;

private:
    mutable std::mutex mutex_;
    std::optional<QDateTime> date_;
};
