#pragma once
// What one history load found: the day's operations, or the sub-periods of a week, month or
// year, and the sums per currency of the whole period (the day's operations, the totals of the
// sub-periods). A load that could not read the store finds nothing and says so.
#include "reports/HistoryRangeRow.h"
#include "reports/HistoryRow.h"

#include <vector>

struct HistoryContent {
    std::vector<HistoryRow> rows;
    std::vector<HistoryRangeRow> ranges;
    std::vector<CurrencySum> totals;
    bool failed = false;
};
