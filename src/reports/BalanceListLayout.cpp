/*
 * Maps table rows to list rows by walking the list and adding up the table rows each list row
 * takes; both functions count through tableRowsOf.
 */
#include "reports/BalanceListLayout.h"

namespace {

int tableRowsOf(const BalanceRow& row)
{
    // A closed row, or one with fewer than two currencies, takes one table row; an open row with
    // three currencies takes three.
    return row.closed || row.currencies.size() < 2 ? 1 : int(row.currencies.size());
}

} // namespace

int BalanceListLayout::rowCount(const std::vector<BalanceRow>& list)
{
    if (list.empty())
        return 1;
    int count = 0;
    for (const BalanceRow& row : list)
        count += tableRowsOf(row);
    return count;
}

std::optional<BalanceListLayout::Slot> BalanceListLayout::slotAt(const std::vector<BalanceRow>& list, int tableRow)
{
    for (size_t i = 0; i < list.size() && tableRow >= 0; ++i) {
        const int rows = tableRowsOf(list[i]);
        if (tableRow < rows)
            return Slot{int(i), tableRow};
        tableRow -= rows;
    }
    return std::nullopt;
}
