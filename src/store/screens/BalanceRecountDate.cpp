/*
 * Holds the optional recount date behind a mutex, so the balance screen's threads and the rebuild
 * that sets it never touch it at once; with no date, a recount is always due.
 */
#include "store/screens/BalanceRecountDate.h"

#include "platform/Clock.h"

bool BalanceRecountDate::ifNeedRecountBalanceByDate() const
{
    const std::optional<QDateTime> date = countBalanceDate();
    return !date || *date < Clock::shared().now();
}

void BalanceRecountDate::setCountBalanceDate(std::optional<QDateTime> date)
{
    std::lock_guard lock(mutex_);
    date_ = std::move(date);
}

std::optional<QDateTime> BalanceRecountDate::countBalanceDate() const
{
    std::lock_guard lock(mutex_);
    return date_;
}
