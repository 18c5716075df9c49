/*
 * Maps a filter row index to its title and operation types. The day period offers five rows and
 * every other period only the first three; an out-of-range row falls back to row 0.
 */
#include "reports/HistoryFilter.h"

namespace {

const char* const names[] = {"Все", "Траты", "Доходы", "Перемещения", "Обмен"};

} // namespace

QStringList HistoryFilter::rowNames(int period)
{
    QStringList rows;
    for (int row = 0; row < (period == dayPeriod ? 5 : 3); ++row)
        rows << QString::fromUtf8(names[row]);
    return rows;
}

std::vector<qint32> HistoryFilter::getOperationsTypes(int period, int row)
{
    // The order in day row 0 sets the read order, and through the stable sort it sets the order of
    // rows that share a date.
    static const std::vector<qint32> day[] = {{3, 2, 4, 5}, {3}, {2}, {4}, {5}};
    static const std::vector<qint32> sums[] = {{3, 2}, {3}, {2}};
    if (period == dayPeriod)
        return row >= 0 && row < 5 ? day[row] : day[0];
    return row >= 0 && row < 3 ? sums[row] : sums[0];
}
