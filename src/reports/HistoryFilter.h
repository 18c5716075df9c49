#pragma once
// The history screen's operation-type filter: the rows it offers in each period and the types a
// row selects. The day view offers all five rows; the week, month and year views show sums of
// expenses and incomes only, so they offer the first three and read transfers and exchanges as
// "Все".
#include <QStringList>

#include <vector>

class HistoryFilter {
public:
    static constexpr int dayPeriod = 0;

    // The localisation keys of the rows offered in the period (0 day, 1 week, 2 month, 3 year).
    static QStringList rowNames(int period);
    // The operation types of the row in the period.
    static std::vector<qint32> getOperationsTypes(int period, int row);
};
