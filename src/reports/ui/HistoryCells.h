#pragma once
// What each row of the history tables shows: the waiting row of a pending load; an expense or
// income (day and time, category, comment and place, the signed amount in red or green), a
// transfer (its two places and the amount moved) or an exchange (its place, the amounts sold and
// bought and the rate, each on a line of its own) of the day view; a sub-period of the coarser
// views with its sums per currency, one per line (0 in the default currency when it has none); the
// total rows ("Итого: "); and the one row of a load that could not read the store, which says so
// instead of showing an empty period. Amounts are written as the operation screen writes them, and
// a row's day and time, or its period, never give way.
#include "platform/ui/TableDataSource.h"
#include "reports/CurrencySum.h"
#include "reports/HistoryRow.h"

#include <vector>

class HistoryCells {
public:
    static TableCell waiting();
    static TableCell notRead();
    static TableCell operation(const HistoryRow& row);
    // The day's total, or "список пуст" for a day without operations.
    static TableCell dayTotal(const std::vector<CurrencySum>& sums);
    // A sub-period (or, captioned "Итого: ", the period's total). An amount of 0 is red when only
    // expenses are shown.
    static TableCell range(const QString& caption, const std::vector<CurrencySum>& sums, const QString& defaultCurrency,
                           bool expensesOnly);

    // "1 234.56": the grouped whole part and two fraction digits.
    static QString amountText(double amount);
};
