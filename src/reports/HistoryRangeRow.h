#pragma once
// One row of the week, month or year history: a sub-period (a day, a week slice of a month, a
// month) and its expense and income sums per currency.
#include "reports/CurrencySum.h"
#include "store/entities/DateRange.h"

#include <vector>

struct HistoryRangeRow {
    DateRange range;
    std::vector<CurrencySum> sums;

    // One line fits the standard row; more lines take 20 pixels each.
    int cellHeight() const { return sums.size() < 2 ? 44 : 20 * int(sums.size()) + 20; }
};
