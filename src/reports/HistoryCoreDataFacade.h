#pragma once
// The read path of the history: the records and the transfer and exchange pairs of one range
// for the chosen operation types (2 income, 3 expense, 4 transfer, 5 exchange), turned into the
// history's rows with the names of their places, categories and currencies, latest first.
// Records count over [start, end) and pairs by their outgoing record over [start, end], so a
// transfer at exactly a range's end shows in both ranges. Runs on the storage's queue, with the
// names of the load. The sums of a range read only the currencies and amounts.
#include "reports/HistoryRow.h"
#include "reports/HistorySums.h"
#include "store/entities/DateRange.h"
#include "store/sqlite/StoreError.h"

#include <vector>

class HistoryCoreDataStorage;
class HistoryNames;

class HistoryCoreDataFacade {
public:
    static constexpr qint32 transferType = 4;
    static constexpr qint32 exchangeType = 5;

    static StoreResult<std::vector<HistoryRow>>
    getRecordsForDateRangeAndOperationTypes(const DateRange& range, const std::vector<qint32>& types,
                                            HistoryCoreDataStorage& storage, HistoryNames& names);
    // What the sums take from the same operations, without making their rows (nor reading their
    // names), in the order of the rows.
    static StoreResult<std::vector<HistorySums::Part>>
    getSumPartsForDateRangeAndOperationTypes(const DateRange& range, const std::vector<qint32>& types,
                                             HistoryCoreDataStorage& storage);

private:
    struct Read {
        HistoryCoreDataStorage& storage;
        HistoryNames& names;
    };
    static StoreStatus appendRecords(std::vector<HistoryRow>& rows, const DateRange& range, qint32 type, Read read);
    static StoreStatus appendLinks(std::vector<HistoryRow>& rows, const DateRange& range, qint32 linkType, Read read);
};
