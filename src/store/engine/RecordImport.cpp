/*
 * Imports records from the service's lists and the device's own lists, keeping saved balances and
 * transfer and exchange links in step. inImport fixes the balance scope, an ImportBalances buffer
 * and a Relations cache for one import, runs the writer, then builds links and saves. Each record
 * goes through getOrCreateRecord, which takes back its stored balance effect, then its new data,
 * then writeRecord, which attaches relations, inserts or updates and puts the effect back. The
 * members that carry import state (scope, buffer, known ids, report, read-ahead, the stored copy)
 * are set only while an import runs, and scope guards clear them.
 */
#include "store/engine/RecordImport.h"

#include "foundation/GlobalState.h"
#include "foundation/SystemZone.h"
#include "platform/Clock.h"
#include "platform/NamedLock.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/ImportBalances.h"
#include "store/engine/ServerListReport.h"
#include "store/entities/EntityTable.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

// The rows a record's ids name, looked up once per id for the whole import: places, categories
// and currencies do not change while records come in. An id that names no row leaves the
// record's relationship as it was.
class RecordImport::Relations {
public:
    // Caches a row reference per id for the whole import. An empty reference records that no row
    // exists, so a missing id is read only once.
    explicit Relations(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    StoreStatus attach(Record& record)
    {
        LW_TRY(resolve<MyObject>(objects_, record.accountId, record.account));
        LW_TRY(resolve<MyObject>(objects_, record.objectId, record.object));
        return resolve<Currency>(currencies_, record.currencyID, record.currency);
    }

private:
    template <class E> StoreStatus resolve(QHash<qint32, RowRef>& cache, qint32 moId, RowRef& relation)
    {
        // Id 0 names nothing, so the relationship is left as it is.
        if (moId == 0)
            return {};
        auto cached = cache.constFind(moId);
        if (cached == cache.constEnd()) {
            // When several rows share an id, the one with the lowest key is used.
            LW_TRY_ASSIGN(row, manager_.getEntity<E>("WHERE \"moId\" = ?1 ORDER BY \"pk\" LIMIT 1", {moId}));
            cached = cache.insert(moId, row ? RowRef(row->pk) : RowRef());
        }
        // An empty cached reference leaves the record's existing relationship unchanged.
        if (*cached)
            relation = *cached;
        return {};
    }

    CoreDataManage& manager_;
    QHash<qint32, RowRef> objects_;
    QHash<qint32, RowRef> currencies_;
};

RecordImport::RecordImport(CoreDataManage& manager)
    : manager_(manager)
{
}

StoreResult<EngineBalanceScope> RecordImport::balanceScope()
{
    // Inside an import the scope fixed at its start is used; outside one, the current family is
    // read on every call.
    if (importScope_)
        return *importScope_;
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    return EngineBalanceScope::forFamily(family ? std::optional<qint32>(family->moId) : std::nullopt);
}

StoreStatus RecordImport::changeBalanceNotSaveForRecord(const Record& record, bool add)
{
    // A record without its place or currency moves nothing here; it gets its effect when it is
    // attached to them (WaitingRecords).
    LW_TRY_ASSIGN(scope, balanceScope());
    const auto key = scope.keyFor(record);
    if (!key)
        return {};
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    // Taking a record back reverses its sign. Example: difference −30 removed gives +30.
    const double delta = add ? record.difference : -record.difference;
    return manager_.perform([&](SqliteConnection& c) {
        // During an import the change goes into the buffer, written at flush; otherwise it goes
        // straight to the saved balance.
        return importBalances_ ? importBalances_->add(c, *key, delta) : SavedBalanceUpkeep::add(c, *key, delta);
    });
}

StoreStatus RecordImport::changeBalanceForRecord(const Record& record, bool add)
{
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    LW_TRY(changeBalanceNotSaveForRecord(record, add));
    // The change is saved while the balance section is still held.
    return manager_.saveData();
}

StoreResult<std::optional<Record>> RecordImport::storedRecord(qint32 moId)
{
    // A record read ahead is taken once: an id given again in the list finds the row as the
    // import left it.
    if (auto ahead = readAhead_.find(moId); ahead != readAhead_.end()) {
        // The entry is moved out and erased, so a second item with the same id reads the store
        // instead.
        std::optional<Record> record = std::move(*ahead);
        readAhead_.erase(ahead);
        return record;
    }
    // The id was not read ahead, so it is read on its own.
    return manager_.existentRecordByID(moId);
}

StoreStatus RecordImport::readAhead(const std::vector<QVariantMap>& items)
{
    QList<qint32> ids;
    for (const QVariantMap& item : items) {
        const qint32 moId = WireFormat::int32(item.value(QStringLiteral("id")));
        // Outside a server list every id is read. Inside one, ids the store is known not to hold
        // are skipped.
        if (!knownIds_ || knownIds_->contains(moId))
            ids.append(moId);
    }
    LW_TRY_ASSIGN(found, manager_.existentRecordsByIDs(ids));
    // The map replaces the last batch's read-ahead.
    readAhead_ = std::move(found);
    return {};
}

StoreResult<Record> RecordImport::getOrCreateRecord(qint32 moId)
{
    // An id missing from the set of stored ids cannot be in the store, so no read is made.
    if (!knownIds_ || knownIds_->contains(moId)) {
        LW_TRY_ASSIGN(existing, storedRecord(moId));
        if (existing) {
            // The stored effect is taken back so that writeRecord can add the new one. Example:
            // stored −20, new −25 gives +20 then −25, a net −5.
            LW_TRY(changeBalanceNotSaveForRecord(*existing, false));
            return std::move(*existing);
        }
    }
    if (knownIds_)
        knownIds_->insert(moId); // an id repeated in the list finds this row
    Record created;
    created.moId = moId;
    // A new record belongs to the current user's object, or none without a current user.
    created.user = manager_.userObjectID();
    return created;
}

StoreStatus RecordImport::createChangeListItemForNewRecord(const Record& record)
{
    ChangeLogWriter::Change change;
    change.objectId = record.moId;
    change.objectTypeId = ChangeListCD::record;
    // A currency change is logged as a change with type "change"; any other record is logged as an
    // add, typed "move" for a transfer and "waste" otherwise.
    change.actionId = record.isCurrencyChange ? ChangeListCD::change : ChangeListCD::add;
    change.typeChanged = record.isCurrencyChange   ? QStringLiteral("change")
        : record.operationType == Record::transfer ? QStringLiteral("move")
                                                   : QStringLiteral("waste");
    change.date = Clock::shared().now();
    change.userId = currentUserId();
    // The change-log row is written inside the change-log section.
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    return manager_.perform([&](SqliteConnection& c) { return ChangeLogWriter::write(c, change); });
}

StoreStatus RecordImport::writeRecord(Record& record, Relations& relations)
{
    // Taking the copy empties the member, so the next item never compares against this item's
    // stored state. It is empty for a new record.
    const std::optional<Record> stored = std::exchange(storedBeforeItem_, std::nullopt);
    LW_TRY(relations.attach(record));
    // Only server-list imports carry a report; own-record imports skip this check.
    if (importReport_ && (!record.account || !record.currency))
        importReport_->skip(QStringLiteral("record %1: place %2 or currency %3 is not in the store; kept without "
                                           "a balance")
                                .arg(record.moId)
                                .arg(record.accountId)
                                .arg(record.currencyID));
    // A record that came back as it is stored (the service's copy of one this device sent) is
    // not written again; its balance effect was taken back and goes on again as for any other.
    if (record.pk == 0)
        LW_TRY(manager_.insert(record));
    else if (!stored || !EntityTable<Record>::storedAlike(*stored, record))
        LW_TRY(manager_.update(record));
    // The effect goes back on even when the row was not written, because getOrCreateRecord took it
    // back.
    return changeBalanceNotSaveForRecord(record, true);
}

StoreStatus RecordImport::setRecordListCallbackForEachItem(const RecordSource& recordAt, qint64 count)
{
    // A server list is written in batches of batchSize, with nothing alongside.
    return importRecords(recordAt, count, batchSize, {});
}

StoreStatus RecordImport::inImport(const ImportWrite& write)
{
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    LW_TRY_ASSIGN(scope, balanceScope());
    // The scope is fixed once, so every record and flush of this import uses the same family.
    importScope_ = scope;
    const auto endScope = qScopeGuard([this] { importScope_.reset(); });
    ImportBalances balances;
    importBalances_ = &balances;
    // The guards clear the pointers on every exit, including early returns. The buffer and the
    // relations are locals that end with this call.
    const auto endBalances = qScopeGuard([this] { importBalances_ = nullptr; });
    Relations relations(manager_);
    LW_TRY(write(relations, balances));
    // From here on nothing adds to the buffer.
    importBalances_ = nullptr;
    const auto link = [&]() -> StoreStatus {
        // The records are saved before linking. If linking or its save then fails, the rollback
        // below undoes only the unsaved link writes.
        LW_TRY(manager_.saveData());
        LW_TRY(updateRecordLinksForMove());
        LW_TRY(updateRecordLinksForChange());
        return manager_.saveData();
    };
    if (auto linked = link(); !linked) {
        manager_.rollback();
        return linked;
    }
    return {};
}

StoreStatus RecordImport::importRecords(const RecordSource& recordAt, qint64 count, qint64 perWrite,
                                        const Alongside& alongside)
{
    std::optional<StoreError> firstFailure;
    LW_TRY(inImport([&](Relations& relations, ImportBalances& balances) -> StoreStatus {
        // With count 0 and an alongside, one pass still runs so the alongside is written. Example:
        // count 250 and perWrite 100 give starts 0, 100 and 200, and the last batch holds items
        // 200–249.
        for (qint64 start = 0; start < count || (start == 0 && alongside); start += perWrite) {
            // A batch that fails is undone whole (its records and their balance effects) and the
            // import goes on with the next one.
            const auto batch = [&]() -> StoreStatus {
                for (qint64 i = start; i < std::min(count, start + perWrite); ++i) {
                    LW_TRY_ASSIGN(record, recordAt(i));
                    LW_TRY(writeRecord(record, relations));
                }
                // Each batch writes its buffered balances before its save, so the saved balances
                // match the saved records.
                LW_TRY(manager_.perform([&](SqliteConnection& c) { return balances.flush(c); }));
                if (alongside)
                    LW_TRY(manager_.perform(alongside));
                return manager_.saveData();
            };
            if (auto done = batch(); !done) {
                manager_.rollback();
                // The buffer is dropped because it holds the undone batch's amounts; the next
                // batch reads its rows again from the store.
                balances.discard();
                // Only the first error is kept. Later batches still run and links are still built;
                // the error is returned at the end.
                firstFailure = firstFailure.value_or(done.error());
            }
        }
        return {};
    }));
    if (firstFailure)
        return *firstFailure;
    return {};
}

std::optional<QVariantMap> RecordImport::usableRecordItem(const QVariant& item, ServerListReport& report)
{
    auto map = report.usableItem(item);
    // The report may accept an item whose "sum" is not number text; such an item is skipped and
    // reported here.
    if (map && !ServerListReport::isNumberText(map->value(QStringLiteral("sum")))) {
        report.skip(
            QStringLiteral("record %1: the amount is not a number").arg(map->value(QStringLiteral("id")).toString()));
        return std::nullopt;
    }
    return map;
}

StoreResult<Record> RecordImport::recordFromItem(const QVariantMap& item)
{
    LW_TRY_ASSIGN(record, getOrCreateRecord(WireFormat::int32(item.value(QStringLiteral("id")))));
    // A copy of the stored row before the item's data goes on, later compared in writeRecord. A
    // new record (key 0) has none.
    storedBeforeItem_ = record.pk != 0 ? std::optional<Record>(record) : std::nullopt;
    record.setDataFromDictionary(item, dateZone_);
    return record;
}

StoreStatus RecordImport::withServerList(const std::function<StoreStatus(ServerListReport&)>& write)
{
    ServerListReport report(QStringLiteral("records"));
    // The stored ids are read once per list and grow as the import creates records.
    LW_TRY_ASSIGN(known, storedRecordIds());
    knownIds_ = &known;
    importReport_ = &report;
    dateZone_ = SystemZone::current();
    // The pointers are cleared and the report is sent on every exit, including a failure.
    const auto endReport = qScopeGuard([&] {
        knownIds_ = nullptr;
        importReport_ = nullptr;
        report.send();
    });
    return write(report);
}

StoreStatus RecordImport::setRecordList(const QVariantMap& records)
{
    return withServerList([&](ServerListReport& report) {
        std::vector<QVariantMap> usable;
        usable.reserve(size_t(records.size()));
        for (const QVariant& item : records) {
            if (auto map = usableRecordItem(item, report))
                usable.push_back(std::move(*map));
        }
        // Items are read by index from the filtered list, so skipped items take no place.
        return setRecordListCallbackForEachItem([&](qint64 i) { return recordFromItem(usable[size_t(i)]); },
                                                qint64(usable.size()));
    });
}

StoreStatus RecordImport::setRecordBatches(const RecordBatches& batches)
{
    return withServerList([&](ServerListReport& report) {
        return inImport([&](Relations& relations, ImportBalances& balances) -> StoreStatus {
            const auto writeBatch = [&](const std::vector<QVariantMap>& items) -> StoreStatus {
                std::vector<QVariantMap> usable;
                usable.reserve(items.size());
                for (const QVariantMap& item : items) {
                    if (auto map = usableRecordItem(item, report))
                        usable.push_back(std::move(*map));
                }
                // The stored records of the batch in one read, not one read per record.
                const auto forget = qScopeGuard([this] { readAhead_.clear(); });
                LW_TRY(readAhead(usable));
                for (const QVariantMap& item : usable) {
                    LW_TRY_ASSIGN(record, recordFromItem(item));
                    LW_TRY(writeRecord(record, relations));
                }
                return {};
            };
            // One transaction for the whole list: saved only after the last batch was read, with
            // each saved balance it moved written once.
            const auto writeAll = [&]() -> StoreStatus {
                LW_TRY(batches(writeBatch));
                // The balances are flushed once, after the last batch, in the same transaction as
                // the records.
                return manager_.perform([&](SqliteConnection& c) { return balances.flush(c); });
            };
            if (auto written = writeAll(); !written) {
                // Any failure undoes the whole list and returns at once; nothing is saved.
                manager_.rollback();
                balances.discard();
                return written;
            }
            return manager_.saveData();
        });
    });
}

StoreStatus RecordImport::setListOfRecords(const std::vector<Record>& records)
{
    // The device's own records get change-log rows, in batches of batchSize.
    return importOwnRecords([&](qint64 i) -> StoreResult<Record> { return records[size_t(i)]; }, qint64(records.size()),
                            batchSize, {});
}

StoreStatus RecordImport::setListOfRecordsInOneWrite(const RecordSource& recordAt, qint64 count,
                                                     const Alongside& alongside)
{
    // At least 1: with count 0, a step of 0 would keep start at 0 and the batch loop would never
    // end.
    return importOwnRecords(recordAt, count, std::max<qint64>(count, 1), alongside);
}

StoreStatus RecordImport::importOwnRecords(const RecordSource& recordAt, qint64 count, qint64 perWrite,
                                           const Alongside& alongside)
{
    // The change-log rows are written inside the import's balance section: balance first, then
    // change log, the one order every writer takes the two sections in.
    NamedLock::Guard balance{QLatin1String(SavedBalanceUpkeep::lockName)};
    NamedLock::Guard changeLog{QLatin1String(ChangeLogWriter::lockName)};
    return importRecords(
        [&](qint64 i) -> StoreResult<Record> {
            LW_TRY_ASSIGN(record, recordAt(i));
            // The change-log row is written on the manager's connection before the record, inside
            // the batch that saves or rolls back both.
            LW_TRY(createChangeListItemForNewRecord(record));
            return record;
        },
        count, perWrite, alongside);
}

StoreStatus RecordImport::updateRecordLinks(qint32 operationType, qint32 linkType, qint32 Record::*pairing)
{
    // Without a current family no links are made.
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (!family)
        return {};
    // The family's records of this operation type that are not yet in any link, ordered by id and
    // then key, so earlier ids pair first.
    LW_TRY_ASSIGN(rows,
                  manager_.getEntities<Record>(
                      "WHERE \"user\" IN (SELECT \"pk\" FROM \"User\" WHERE \"family\" = ?1) "
                      "AND \"operationType\" = ?2 "
                      "AND \"pk\" NOT IN (SELECT \"record1\" FROM \"RecordLinks\" WHERE \"record1\" IS NOT NULL) "
                      "AND \"pk\" NOT IN (SELECT \"record2\" FROM \"RecordLinks\" WHERE \"record2\" IS NOT NULL) "
                      "ORDER BY \"moId\", \"pk\"",
                      {family->pk, operationType}));
    // Nothing was found, so there is nothing to link.
    if (!rows)
        return {};
    std::vector<Record>& records = *rows;
    // Positions by id, ascending: the partner of record i is the first later record whose id
    // is i's pairing id and whose pairing id is i's id (a hash instead of a scan of the rest).
    QHash<qint32, std::vector<size_t>> positions;
    for (size_t i = 0; i < records.size(); ++i)
        positions[records[i].moId].push_back(i);
    std::vector<bool> linked(records.size(), false);
    for (size_t i = 0; i < records.size(); ++i) {
        if (linked[i])
            continue;
        const Record& record = records[i];
        // Only records whose id is this record's pairing id are checked. The check j > i pairs
        // each couple once, from its earlier member.
        for (size_t j : positions.value(record.*pairing)) {
            if (j <= i || linked[j] || records[j].*pairing != record.moId)
                continue;
            // The outgoing (negative) side is record1; equal signs keep the later record first.
            const bool laterIsOutgoing = records[j].difference < 0 || record.difference >= 0;
            const Record& outgoing = laterIsOutgoing ? records[j] : record;
            const Record& incoming = laterIsOutgoing ? record : records[j];
            RecordLinks link;
            link.type = linkType;
            link.record1 = outgoing.pk;
            link.record2 = incoming.pk;
            link.family = family->pk;
            LW_TRY(manager_.insert(link));
            // Both sides are marked so neither is paired again; the first match ends the search.
            linked[i] = linked[j] = true;
            break;
        }
    }
    return {};
}

StoreStatus RecordImport::updateRecordLinksForMove()
{
    return updateRecordLinks(Record::transfer, RecordLinks::move, &Record::moveId);
}

StoreStatus RecordImport::updateRecordLinksForChange()
{
    return updateRecordLinks(Record::exchange, RecordLinks::change, &Record::changeId);
}

StoreStatus RecordImport::removeRecordLink(const RecordLinks& link)
{
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    // Each side's balance effect is taken back before the link goes; a missing side or a missing
    // row is skipped.
    for (const RowRef& side : {link.record1, link.record2}) {
        if (!side)
            continue;
        LW_TRY_ASSIGN(record, manager_.getEntity<Record>("WHERE \"pk\" = ?1", {*side}));
        if (record)
            LW_TRY(changeBalanceNotSaveForRecord(*record, false));
    }
    LW_TRY(manager_.deleteManagedObject(link)); // the schema deletes both records with it
    return manager_.saveData();
}

StoreStatus RecordImport::deleteRecordByID(qint32 moId)
{
    LW_TRY_ASSIGN(record, manager_.existentRecordByID(moId));
    // An id the store does not hold is nothing to delete.
    if (!record)
        return {};
    LW_TRY_ASSIGN(link,
                  manager_.getEntity<RecordLinks>("WHERE \"record1\" = ?1 OR \"record2\" = ?1 ORDER BY \"pk\" LIMIT 1",
                                                  {record->pk}));
    // A linked record is removed through its link, which also takes back its partner's effect.
    if (link)
        return removeRecordLink(*link);
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    LW_TRY(changeBalanceNotSaveForRecord(*record, false));
    LW_TRY(manager_.deleteManagedObject(*record));
    return manager_.saveData();
}

StoreResult<QSet<qint32>> RecordImport::storedRecordIds()
{
    LW_TRY(manager_.open());
    // All records of the store are read, whatever their user.
    LW_TRY_ASSIGN(statement, manager_.connection()->cached(QStringLiteral("SELECT \"moId\" FROM \"Record\"")));
    QSet<qint32> ids;
    for (;;) {
        LW_TRY_ASSIGN(row, statement->step());
        if (!row)
            break;
        ids.insert(qint32(statement->int64At(0)));
    }
    // Reset after the last row so the cached statement can be used again.
    statement->reset();
    return ids;
}
