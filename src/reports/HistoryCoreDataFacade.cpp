/*
 * Reads one range's history for the chosen types. Each type is read on its own: records directly,
 * and transfer and exchange pairs through their two records. All rows are then sorted latest
 * first. When the storage answers none, the read becomes a missingObject error, and any failed
 * read ends the whole call. The sums path reads only currency ids and amounts, gives pairs no
 * amount, and orders the amounts the same way as the rows.
 */
#include "reports/HistoryCoreDataFacade.h"

#include "reports/HistoryNames.h"

#include "store/entities/EntityTable.h"
#include "store/screens/HistoryCoreDataStorage.h"
#include "store/sqlite/StoreTry.h"

#include <algorithm>

namespace {

// The storage answers nothing when the family is missing or a read failed.
StoreError unreadable()
{
    return {StoreError::missingObject, QStringLiteral("the history's range could not be read")};
}

StoreResult<std::optional<RecordDetails>> detailsOf(SqliteConnection& db, HistoryNames& names, const RowRef& ref)
{
    // A side with no reference is looked up as key 0. A lookup that finds no record gives none,
    // and the pair is then skipped rather than failing.
    LW_TRY_ASSIGN(record, EntityTable<Record>::byKey(db, ref.value_or(0)));
    if (!record)
        return std::optional<RecordDetails>();
    LW_TRY_ASSIGN(details, names.details(*record));
    return std::optional<RecordDetails>(std::move(details));
}

QByteArray iconOf(const RecordDetails& record)
{
    // A record with no account gets an empty icon.
    return record.account ? record.account->iconData : QByteArray();
}

} // namespace

StoreResult<std::vector<HistoryRow>>
HistoryCoreDataFacade::getRecordsForDateRangeAndOperationTypes(const DateRange& range, const std::vector<qint32>& types,
                                                               HistoryCoreDataStorage& storage, HistoryNames& names)
{
    // Bundles the storage and the names so both append helpers share one lookup context.
    const Read read{storage, names};
    std::vector<HistoryRow> rows;
    for (const qint32 type : types) {
        if (type == transferType)
            LW_TRY(appendLinks(rows, range, RecordLinks::move, read));
        else if (type == exchangeType)
            LW_TRY(appendLinks(rows, range, RecordLinks::change, read));
        else
            LW_TRY(appendRecords(rows, range, type, read));
    }
    // For rows with equal dates, stable_sort keeps the order in which the types were listed; with
    // the day filter's {3, 2, 4, 5}, an expense stays ahead of an income at the same moment.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HistoryRow& a, const HistoryRow& b) { return a.date() > b.date(); });
    return rows;
}

StoreResult<std::vector<HistorySums::Part>> HistoryCoreDataFacade::getSumPartsForDateRangeAndOperationTypes(
    const DateRange& range, const std::vector<qint32>& types, HistoryCoreDataStorage& storage)
{
    struct Dated {
        qint64 operationDate;
        HistorySums::Part part;
    };
    std::vector<Dated> dated;
    for (const qint32 type : types) {
        // Types 4 and 5 are read as pairs; every other type is read as plain records.
        const bool link = type == transferType || type == exchangeType;
        const auto amounts = link ? storage.getLinkAmountsForDateRangeWithType(
                                        range, type == transferType ? RecordLinks::move : RecordLinks::change)
                                  : storage.getAmountsForDateRangeAndOperationType(range, type);
        // A single unreadable type fails the whole sum rather than giving a partial one.
        if (!amounts)
            return unreadable();
        for (const RangeReads::Amount& amount : *amounts)
            dated.push_back({amount.operationDate,
                             {amount.currencyId, link ? std::nullopt : std::optional<double>(amount.difference)}});
    }
    // In the order of the range's rows: amounts that are not whole cents add up to a sum that
    // depends on their order, and a day reads the same sum in its list as in its week, month and
    // year.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const Dated& a, const Dated& b) { return a.operationDate > b.operationDate; });
    std::vector<HistorySums::Part> parts;
    parts.reserve(dated.size());
    for (const Dated& one : dated)
        parts.push_back(one.part);
    return parts;
}

StoreStatus HistoryCoreDataFacade::appendRecords(std::vector<HistoryRow>& rows, const DateRange& range, qint32 type,
                                                 Read read)
{
    const auto records = read.storage.getRecordsForDateRangeAndOperationType(range, type);
    if (!records)
        return unreadable();
    for (const Record& record : *records) {
        // A failed name lookup for any record aborts the whole range read.
        LW_TRY_ASSIGN(details, read.names.details(record));
        rows.push_back({details.getExpenseObject(), record.pk, iconOf(details)});
    }
    return {};
}

StoreStatus HistoryCoreDataFacade::appendLinks(std::vector<HistoryRow>& rows, const DateRange& range, qint32 linkType,
                                               Read read)
{
    const auto links = read.storage.getRecordLinksForDateRangeWithType(range, linkType);
    if (!links)
        return unreadable();
    // The connection is needed to fetch each pair's two records by key.
    LW_TRY_ASSIGN(db, read.storage.connection());
    for (const RecordLinks& link : *links) {
        LW_TRY_ASSIGN(from, detailsOf(*db, read.names, link.record1));
        LW_TRY_ASSIGN(to, detailsOf(*db, read.names, link.record2));
        if (!from || !to)
            continue; // a pair without both records is no operation any more
        if (linkType == RecordLinks::move) {
            // A transfer row is keyed by the pk of its outgoing record and takes that record's
            // account icon.
            rows.push_back({RecordLinks::getMoveMoneyObject(*from, *to), from->record.pk, iconOf(*from)});
            continue;
        }
        ChangeMoneyObject change = RecordLinks::getChangeMoneyObject(*from, *to);
        // The exchange row names the place it happened at.
        change.repositoryFrom = from->account ? from->account->name : QString();
        // An outgoing record without an account leaves the place name empty and the place id 0.
        change.repositoryFromId = from->account ? from->account->moId : 0;
        rows.push_back({std::move(change), from->record.pk, iconOf(*from)});
    }
    return {};
}
