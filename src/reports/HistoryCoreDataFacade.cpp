#include "reports/HistoryCoreDataFacade.h"

#include "store/entities/EntityTable.h"
#include "store/entities/RecordDetails.h"
#include "store/screens/HistoryCoreDataStorage.h"
#include "store/sqlite/StoreTry.h"

#include <algorithm>

namespace {

// The storage answers nothing when the family is missing or a read failed.
StoreError unreadable()
{
    return {StoreError::missingObject, QStringLiteral("the history's range could not be read")};
}

StoreResult<std::optional<RecordDetails>> detailsOf(SqliteConnection& db, const RowRef& ref)
{
    LW_TRY_ASSIGN(record, EntityTable<Record>::byKey(db, ref.value_or(0)));
    if (!record)
        return std::optional<RecordDetails>();
    LW_TRY_ASSIGN(details, RecordDetails::load(db, *record));
    return std::optional<RecordDetails>(std::move(details));
}

} // namespace

StoreResult<std::vector<HistoryRow>> HistoryCoreDataFacade::getRecordsForDateRangeAndOperationTypes(
    const DateRange& range, const std::vector<qint32>& types, HistoryCoreDataStorage& storage)
{
    std::vector<HistoryRow> rows;
    for (const qint32 type : types) {
        if (type == transferType)
            LW_TRY(appendLinks(rows, range, RecordLinks::move, storage));
        else if (type == exchangeType)
            LW_TRY(appendLinks(rows, range, RecordLinks::change, storage));
        else
            LW_TRY(appendRecords(rows, range, type, storage));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HistoryRow& a, const HistoryRow& b) { return a.date() > b.date(); });
    return rows;
}

StoreStatus HistoryCoreDataFacade::appendRecords(std::vector<HistoryRow>& rows, const DateRange& range, qint32 type,
                                                 HistoryCoreDataStorage& storage)
{
    const auto records = storage.getRecordsForDateRangeAndOperationType(range, type);
    if (!records)
        return unreadable();
    LW_TRY_ASSIGN(db, storage.connection());
    for (const Record& record : *records) {
        LW_TRY_ASSIGN(details, RecordDetails::load(*db, record));
        rows.push_back({details.getExpenseObject(), record.pk});
    }
    return {};
}

StoreStatus HistoryCoreDataFacade::appendLinks(std::vector<HistoryRow>& rows, const DateRange& range,
                                               qint32 linkType, HistoryCoreDataStorage& storage)
{
    const auto links = storage.getRecordLinksForDateRangeWithType(range, linkType);
    if (!links)
        return unreadable();
    LW_TRY_ASSIGN(db, storage.connection());
    for (const RecordLinks& link : *links) {
        LW_TRY_ASSIGN(from, detailsOf(*db, link.record1));
        LW_TRY_ASSIGN(to, detailsOf(*db, link.record2));
        if (!from || !to)
            continue; // a pair without both records is no operation any more
        if (linkType == RecordLinks::move) {
            rows.push_back({RecordLinks::getMoveMoneyObject(*from, *to), from->record.pk});
            continue;
        }
        ChangeMoneyObject change = RecordLinks::getChangeMoneyObject(*from, *to);
        // The exchange row names the place it happened at.
        change.repositoryFrom = from->account ? from->account->name : QString();
        change.repositoryFromId = from->account ? from->account->moId : 0;
        rows.push_back({std::move(change), from->record.pk});
    }
    return {};
}
