/*
 * Reads the fields all three operation kinds share through std::visit, so each alternative needs
 * date, currencyId and objectId members.
 */
#include "reports/HistoryRow.h"

QDateTime HistoryRow::date() const
{
    return std::visit([](const auto& row) { return row.date; }, object);
}

qint32 HistoryRow::currencyId() const
{
    return std::visit([](const auto& row) { return row.currencyId; }, object);
}

qint32 HistoryRow::objectId() const
{
    return std::visit([](const auto& row) { return row.objectId; }, object);
}

HistoryRow::Tab HistoryRow::financeTab() const
{
    if (change())
        return exchangeTab;
    if (move())
        return transferTab;
    // Only an ExpenseObject is left at this point, so expense() is not null here.
    return expense()->sum < 0 ? expenseTab : incomeTab;
}
