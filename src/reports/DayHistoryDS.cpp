/*
 * The day strategy: it titles the date label, steps by calendar days and erases a deleted row in
 * place. Its loader reads the day's rows together with the per-currency sums of those rows.
 */
#include "reports/DayHistoryDS.h"

#include "foundation/DateFormatRU.h"
#include "reports/HistoryCoreDataFacade.h"
#include "reports/HistoryRanges.h"
#include "reports/HistorySums.h"
#include "store/sqlite/StoreTry.h"

DayHistoryDS::DayHistoryDS(HistoryParent* parent, QString storeDirectory)
    : BaseHistoryDS(parent, std::move(storeDirectory),
                    {expenseType, incomeType, HistoryCoreDataFacade::transferType, HistoryCoreDataFacade::exchangeType})
{
}

QString DayHistoryDS::getButtonDateTitle() const
{
    return DateFormatRU::smartDate(selectedDate());
}

void DayHistoryDS::removeRow(int row)
{
    HistoryContent* content = historyArray();
    // When a load is pending there are no rows, and an out-of-range index erases nothing.
    if (content && row >= 0 && row < int(content->rows.size()))
        content->rows.erase(content->rows.begin() + row);
}

void DayHistoryDS::makeDateWithShift(int steps)
{
    moveTo(HistoryRanges::shiftedByDays(selectedDate(), steps));
}

HistoryLoad::Body DayHistoryDS::loader() const
{
    // The range and types are captured by value when the loader is made on the main thread, so the
    // body that runs on the load queue does not touch the strategy.
    return [range = HistoryRanges::rangeOfUnit(HistoryUnit::day, selectedDate()),
            types = operationTypes()](HistoryLoad& load) -> StoreResult<HistoryContent> {
        HistoryContent content;
        LW_TRY_ASSIGN(rows, load.rows(range, types));
        // The totals are computed from the rows before the rows are moved into the content.
        content.totals = HistorySums::sumsByCurrencyForRows(rows, load.currencies());
        content.rows = std::move(rows);
        return content;
    };
}
