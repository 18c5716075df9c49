#pragma once
// Many records at once into the engine's store: the service's record lists and the batches the
// application makes itself (widget payments, parsed SMS texts). Every imported record is
// attached to its place, category or source and currency when those rows exist, moves the saved
// balance of its place and currency when it has both (EngineBalanceScope), and the two
// sides of a transfer or exchange are joined by a link afterwards. Also the engine's removal of
// records and links. The balance section "PRJ_mutexLockBalance" is held for a whole import.
//
// Work is saved in batches of 500 records, one transaction each, so a first load of a large
// family neither holds everything in one transaction nor commits every record. A batch the
// application makes itself can instead go in one transaction with rows of its caller, so that
// both land or neither does. A record list read from a streamed reply comes in batches too, but
// goes in one transaction: the reply may turn out bad after some batches, and then nothing of it
// stays.
#include "store/common/EngineBalanceScope.h"
#include "store/entities/Record.h"
#include "store/entities/RecordLinks.h"
#include "store/sqlite/StoreError.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class CoreDataManage;
class ImportBalances;
class ServerListReport;
class SqliteConnection;

class RecordImport {
public:
    static constexpr qint64 batchSize = 500;

    explicit RecordImport(CoreDataManage& manager);

    // The service's records (values of the dictionary, in its order). Items that are not
    // dictionaries, have no usable id or whose amount is not a number are skipped and reported.
    StoreStatus setRecordList(const QVariantMap& records);
    // The same for records handed over batch by batch: `batches` calls the writer with each and
    // answers how the reading ended. Everything is kept only when both the reading and every
    // write succeeded; otherwise the store is left as it was.
    using BatchWriter = std::function<StoreStatus(const std::vector<QVariantMap>&)>;
    using RecordBatches = std::function<StoreStatus(const BatchWriter&)>;
    StoreStatus setRecordBatches(const RecordBatches& batches);
    // Records made here (from getOrCreateRecord, filled by the caller): each is written with a
    // change-log row.
    StoreStatus setListOfRecords(const std::vector<Record>& records);
    // The common import: `recordAt(i)` gives the filled record i (written by the import).
    using RecordSource = std::function<StoreResult<Record>(qint64 index)>;
    // Records made here as `setListOfRecords` takes them, but each made by `recordAt` inside the
    // write (so a client id it takes belongs to that write), in one transaction whatever their
    // number, together with `alongside` (the caller's own rows, written last); `alongside` runs
    // for no records too.
    using Alongside = std::function<StoreStatus(SqliteConnection&)>;
    StoreStatus setListOfRecordsInOneWrite(const RecordSource& recordAt, qint64 count, const Alongside& alongside);
    StoreStatus setRecordListCallbackForEachItem(const RecordSource& recordAt, qint64 count);

    // The record with this id; an existing one has its balance effect taken back first, a new
    // one carries the id and the current user and is stored when the import writes it.
    StoreResult<Record> getOrCreateRecord(qint32 moId);
    StoreStatus createChangeListItemForNewRecord(const Record& record);

    // Adds or takes back the record's amount on its saved balance; the first saves.
    StoreStatus changeBalanceForRecord(const Record& record, bool add);
    StoreStatus changeBalanceNotSaveForRecord(const Record& record, bool add);
    // The balances the manager's record writes move now: the current family's.
    StoreResult<EngineBalanceScope> balanceScope();

    StoreStatus updateRecordLinksForMove();
    StoreStatus updateRecordLinksForChange();
    // Takes back both records' effects and deletes the link with both records; saves.
    StoreStatus removeRecordLink(const RecordLinks& link);
    // A record the service deleted (with its link partner when it has one); saves.
    StoreStatus deleteRecordByID(qint32 moId);

private:
    class Relations;
    using ImportWrite = std::function<StoreStatus(Relations&, ImportBalances&)>;
    // Runs `write` with the import's balances and relations, then joins the sides of transfers
    // and exchanges; a write that fails is returned at once, nothing joined.
    StoreStatus inImport(const ImportWrite& write);
    // The service's records: the report of skipped items and the ids already stored, for `write`.
    StoreStatus withServerList(const std::function<StoreStatus(ServerListReport&)>& write);
    // An item of the service's list as a record's dictionary, or none (noted in the report).
    static std::optional<QVariantMap> usableRecordItem(const QVariant& item, ServerListReport& report);
    // The record a usable item stands for, filled from it (its stored row kept for the write).
    StoreResult<Record> recordFromItem(const QVariantMap& item);
    // Writes `count` records, `perWrite` to a transaction, `alongside` in each.
    StoreStatus importRecords(const RecordSource& recordAt, qint64 count, qint64 perWrite, const Alongside& alongside);
    // The same for records made here, each with its change-log row.
    StoreStatus importOwnRecords(const RecordSource& recordAt, qint64 count, qint64 perWrite,
                                 const Alongside& alongside);
    StoreStatus writeRecord(Record& record, Relations& relations);
    StoreStatus updateRecordLinks(qint32 operationType, qint32 linkType, qint32 Record::*pairing);
    StoreResult<QSet<qint32>> storedRecordIds();
    // The stored record of an id: the one read ahead for the batch, else read now.
    StoreResult<std::optional<Record>> storedRecord(qint32 moId);
    // Reads the stored records of a batch's items at once, for getOrCreateRecord.
    StoreStatus readAhead(const std::vector<QVariantMap>& items);

    // Set while an import runs: the balances are the current family's, for one cut-off.
    std::optional<EngineBalanceScope> importScope_;
    ImportBalances* importBalances_ = nullptr;
    ServerListReport* importReport_ = nullptr;
    // The record ids in the store, while the service's list is imported: an id not among them
    // needs no lookup.
    QSet<qint32>* knownIds_ = nullptr;
    // The stored records of the batch being written, each taken by its first item.
    QHash<qint32, Record> readAhead_;
    // The stored row of the record `recordFromItem` made last, as it was before the item: the
    // write that follows leaves a row the item did not change as it is.
    std::optional<Record> storedBeforeItem_;
    // The zone the list's dates are read in: the system's, looked up once when the list starts.
    QTimeZone dateZone_;

    CoreDataManage& manager_;
};
