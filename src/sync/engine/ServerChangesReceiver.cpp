#include "sync/engine/ServerChangesReceiver.h"

#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"
#include "store/engine/ServerDeletions.h"
#include "store/engine/ServerListApply.h"
#include "store/entities/ChangeListCD.h"
#include "store/entities/EntityTable.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"
#include "sync/protocol/ChangeList.h"
#include "sync/protocol/RequestsPool.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/SyncLog.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;
using Fetch = void (SOAPRequestDataProvider::*)(const IdList&);

// One kind of the server's data: its change-set key, its fetch, the change log's type of its
// local changes (0: none are uploaded), how objects as its answer gives them are written, and
// how an id is deleted. The table's order is the write order.
struct KindRow {
    const char* key;
    Kind kind;
    qint32 logType;
    Fetch fetch;
    std::function<StoreStatus(CoreDataManage&, const QVariant&)> writeList;
    std::function<StoreStatus(CoreDataManage&, qint32)> remove;
};

// The answer without the objects of `ids`, in the answer's own shape (a list, or a map keyed
// by id).
QVariant without(const QVariant& answer, const QSet<qint32>& ids)
{
    const auto excluded = [&](const QVariant& item) {
        return ids.contains(item.toMap().value(QStringLiteral("id")).toInt());
    };
    if (answer.typeId() == QMetaType::QVariantList) {
        QVariantList kept;
        for (const QVariant& item : answer.toList()) {
            if (!excluded(item))
                kept.append(item);
        }
        return kept;
    }
    QVariantMap kept = answer.toMap();
    kept.removeIf([&](const QVariantMap::iterator& item) { return excluded(item.value()); });
    return kept;
}

template <StoreStatus (ServerListApply::*set)(const QVariantList&)>
StoreStatus setList(CoreDataManage& m, const QVariant& list)
{
    return (ServerListApply(m).*set)(list.toList());
}

template <StoreStatus (ServerDeletions::*remove)(qint32)> StoreStatus deleteById(CoreDataManage& m, qint32 id)
{
    return (ServerDeletions(m).*remove)(id);
}

// An answer's items: the record list arrives as a map keyed by id; a list (the other kinds, or
// another folding of the records) is taken item by item.
QVariantMap keyedItems(const QVariant& answer)
{
    QVariantMap records = answer.toMap();
    if (answer.typeId() == QMetaType::QVariantList) {
        const QVariantList list = answer.toList();
        for (qsizetype i = 0; i < list.size(); ++i)
            records.insert(QString::number(i), list.at(i));
    }
    return records;
}

StoreStatus setRecords(CoreDataManage& m, const QVariant& answer)
{
    return RecordImport(m).setRecordList(keyedItems(answer));
}

// An answer without the objects of `excluded`. A streamed answer's checked records go from the
// provider straight into the import, batch by batch, so they are never held whole; the import
// keeps nothing of them unless every batch was read and the reply found good.
StoreStatus writeAnswer(const KindRow& row, CoreDataManage& m, SOAPRequestDataProvider& provider,
                        const QSet<qint32>& excluded)
{
    if (provider.hasStreamedRecords())
        return ServerChangesReceiver::importStreamedRecords(
            m, [&](const RecordListStream::Take& take) { return provider.readStreamedRecords(take); }, excluded);
    return row.writeList(m, without(provider.parsedData(), excluded));
}

// Each item of an answer, from the folded answer or, for a streamed one, from its records.
void forEachItem(SOAPRequestDataProvider& provider, const std::function<void(const QVariant&)>& take)
{
    if (provider.hasStreamedRecords()) {
        provider.readStreamedRecords([&](RecordListStream::Batch& batch) {
            for (const QVariantMap& record : batch)
                take(record);
            return true;
        });
        return;
    }
    for (const QVariant& item : keyedItems(provider.parsedData()))
        take(item);
}

const std::vector<KindRow>& kindRows()
{
    static const std::vector<KindRow> rows{
        {"currencies", Kind::GetCurrencyList, ChangeListCD::currency, &SOAPRequestDataProvider::requestGetCurrencyList,
         setList<&ServerListApply::setCurrencyList>, deleteById<&ServerDeletions::deleteCurrencyByID>},
        {"wastes", Kind::GetCategoryList, 0, &SOAPRequestDataProvider::requestGetCategoryList,
         setList<&ServerListApply::setCategoryList>, deleteById<&ServerDeletions::deleteCategoryByID>},
        {"incomes", Kind::GetSourceList, 0, &SOAPRequestDataProvider::requestGetSourceList,
         setList<&ServerListApply::setSourceList>, deleteById<&ServerDeletions::deleteSourceByID>},
        {"places", Kind::GetPlaceList, ChangeListCD::place, &SOAPRequestDataProvider::requestGetPlaceList,
         setList<&ServerListApply::setPlaceList>, deleteById<&ServerDeletions::deletePlaceByID>},
        {"tags", Kind::GetTagList, 0, &SOAPRequestDataProvider::requestGetTagList,
         setList<&ServerListApply::setTagList>, deleteById<&ServerDeletions::deleteTagByID>},
        {"orders", Kind::GetOrderList, ChangeListCD::purchaseGroup, &SOAPRequestDataProvider::requestGetOrderList,
         setList<&ServerListApply::setOrderList>, deleteById<&ServerDeletions::deletePurchaseGroupByID>},
        {"accums", Kind::GetAccumList, ChangeListCD::purchase, &SOAPRequestDataProvider::requestGetAccumList,
         setList<&ServerListApply::setAccumList>, deleteById<&ServerDeletions::deletePurchaseByID>},
        {"records", Kind::GetRecordList, ChangeListCD::record, &SOAPRequestDataProvider::requestGetRecordList,
         setRecords, [](CoreDataManage& m, qint32 id) { return RecordImport(m).deleteRecordByID(id); }},
    };
    return rows;
}

const KindRow* rowOfKey(const QString& key)
{
    for (const KindRow& row : kindRows()) {
        if (key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

std::function<void(const QString&)>& beforeWriting()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The current user's objects with a change-log row of the type (0: none), each with the row's
// action. Read through a write, so that the caller's write transaction is open from here on.
StoreResult<QHash<qint32, qint32>> locallyChanged(CoreDataManage& manager, qint32 logType)
{
    QHash<qint32, qint32> changed;
    if (logType == 0 || !manager.currentUser())
        return changed;
    const qint64 userId = manager.userID();
    LW_TRY(manager.perform([&](SqliteConnection& c) -> StoreStatus {
        LW_TRY_ASSIGN(rows,
                      EntityTable<ChangeListCD>::select(
                          c, "WHERE \"userId\" = ?1 AND \"objectTypeId\" = ?2 ORDER BY \"pk\"", {userId, logType}));
        for (const ChangeListCD& row : rows) {
            if (row.objectId && !changed.contains(*row.objectId))
                changed.insert(*row.objectId, row.actionId);
        }
        return {};
    }));
    return changed;
}

QSet<qint32> idsOf(const QHash<qint32, qint32>& changed)
{
    const QList<qint32> ids = changed.keys();
    return QSet<qint32>(ids.begin(), ids.end());
}

// One kind's answer written in one save.
StoreStatus saveKind(CoreDataManage& manager, const KindRow& row, SOAPRequestDataProvider& provider,
                     const ServerChangesReceiver::OverLocalChanges& over)
{
    const QString key = QLatin1String(row.key);
    // The objects changed here are read inside the kind's write transaction, and the screens'
    // writes wait for its end: an edit saved before the read is kept, one made after it waits
    // for the write and is sent next run. Written over the service's copy in between, an edit
    // would be lost, and its change-log row would then send the service's values.
    const auto save = [&] {
        return manager.saveTogether([&]() -> StoreStatus {
            LW_TRY_ASSIGN(rows, locallyChanged(manager, row.logType));
            const QSet<qint32> changed = idsOf(rows);
            LW_TRY(writeAnswer(row, manager, provider, changed));
            return over && !changed.isEmpty() ? over(key, changed) : StoreStatus{};
        });
    };
    const bool streamed = provider.hasStreamedRecords();
    StoreStatus saved = save();
    // A reply checked only while it is imported may turn out to be of an unusual shape: the
    // provider then collected its answer, which is written whole.
    if (!saved && streamed && !provider.hasStreamedRecords() && provider.success())
        saved = save();
    return saved;
}

void logFailure(const StoreError& error)
{
    qCWarning(lwSync).noquote() << QStringLiteral("exception_name:%1 info:%2").arg(error.code).arg(error.message);
}

} // namespace

ServerChangesReceiver::ServerChangesReceiver(CoreDataManage& manager, DataProviderDelegate* delegate,
                                             DispatchQueue* queue)
    : manager_(manager)
    , delegate_(delegate)
    , queue_(queue)
{
}

bool ServerChangesReceiver::launchReceivingServerChanges(const ChangeList& changeList, RequestsPool& pool)
{
    IdsByKind ids;
    for (const QString& key : ChangeList::kinds())
        ids.insert(key,
                   changeList.ids(ChangeList::serverMode, key, QStringLiteral("add")) +
                       changeList.ids(ChangeList::serverMode, key, QStringLiteral("upd")));
    return launchFetching(ids, pool);
}

bool ServerChangesReceiver::launchFetching(const IdsByKind& idsByKind, RequestsPool& pool)
{
    bool started = false;
    for (auto kind = idsByKind.cbegin(); kind != idsByKind.cend(); ++kind) {
        const KindRow* row = rowOfKey(kind.key());
        const QStringList& ids = kind.value();
        if (!row || ids.isEmpty())
            continue;
        auto provider = std::make_shared<SOAPRequestDataProvider>(delegate_, queue_);
        // Checked on arrival: the records are read before anything of the pass is written.
        provider->setRecordTaking(SOAPRequestDataProvider::RecordTaking::KeptAside);
        (provider.get()->*row->fetch)(ids);
        pool.addDataProviderAndStart(std::move(provider));
        started = true;
    }
    return started;
}

void ServerChangesReceiver::launchInitBase(RequestsPool& pool, const std::function<void(const QString&)>& message)
{
    const auto start = [&](const char* status, const std::function<void(SOAPRequestDataProvider&)>& request) {
        if (status)
            message(Localized(QLatin1String(status)));
        auto provider = std::make_shared<SOAPRequestDataProvider>(delegate_, queue_);
        // Folded while the import writes them, and read only then (saveDataToBase).
        provider->setRecordTaking(SOAPRequestDataProvider::RecordTaking::FoldedWhenRead);
        request(*provider);
        pool.addDataProviderAndStart(std::move(provider));
    };
    const IdList all;
    start(nullptr, [](SOAPRequestDataProvider& p) { p.requestGetRightAccess(); });
    start("Getting currency", [&](SOAPRequestDataProvider& p) { p.requestGetCurrencyList(all); });
    start("Getting the sources of income", [&](SOAPRequestDataProvider& p) { p.requestGetSourceList(all); });
    start("Getting of accounts", [&](SOAPRequestDataProvider& p) { p.requestGetPlaceList(all); });
    start("Getting of heading expense", [&](SOAPRequestDataProvider& p) { p.requestGetCategoryList(all); });
    start("Getting tags", [&](SOAPRequestDataProvider& p) { p.requestGetTagList(all); });
    start("Sending incomes", [&](SOAPRequestDataProvider& p) { p.requestGetOrderList(all); });
    start(nullptr, [&](SOAPRequestDataProvider& p) { p.requestGetAccumList(all); });
    start("Getting transaction", [&](SOAPRequestDataProvider& p) { p.requestGetRecordList(all); });
}

StoreStatus ServerChangesReceiver::saveDataToBase(const RequestsPool& pool, const OverLocalChanges& over)
{
    std::lock_guard editLock(globalEditLock());
    StoreStatus firstFailure;
    for (const KindRow& row : kindRows()) {
        SOAPRequestDataProvider* provider = pool.providerByKind(row.kind);
        if (!provider)
            continue;
        if (beforeWriting())
            beforeWriting()(QLatin1String(row.key));
        // Each list is saved on its own, so one that fails leaves the others to be written.
        if (auto written = saveKind(manager_, row, *provider, over); !written) {
            logFailure(written.error());
            if (firstFailure)
                firstFailure = written;
        }
    }
    return firstFailure;
}

void ServerChangesReceiver::setBeforeWriting(std::function<void(const QString& key)> hook)
{
    beforeWriting() = std::move(hook);
}

StoreStatus ServerChangesReceiver::deleteServerChangeListObjects(const ChangeList& changeList, bool* deletedAny,
                                                                 const OverLocalChanges& over)
{
    static const QStringList order{QStringLiteral("records"), QStringLiteral("currencies"), QStringLiteral("incomes"),
                                   QStringLiteral("places"),  QStringLiteral("wastes"),     QStringLiteral("orders"),
                                   QStringLiteral("accums"),  QStringLiteral("tags")};
    std::lock_guard editLock(globalEditLock());
    bool any = false;
    auto saved = manager_.saveTogether([&]() -> StoreStatus {
        for (const QString& key : order) {
            const KindRow* row = rowOfKey(key);
            // Read inside the deletions' own transaction: an object changed here and still to be
            // sent (an edit made since the rows were handed out) is not deleted with no word; its
            // change goes out, and the service's answer that it holds no such object asks.
            LW_TRY_ASSIGN(changed, locallyChanged(manager_, row->logType));
            if (over && !changed.isEmpty())
                LW_TRY(over(key, idsOf(changed)));
            for (const QString& id : changeList.ids(ChangeList::serverMode, key, QStringLiteral("del"))) {
                const auto local = changed.constFind(id.toInt());
                if (local != changed.constEnd() && *local != ChangeListCD::remove)
                    continue;
                LW_TRY(row->remove(manager_, id.toInt()));
                any = true;
            }
        }
        return {};
    });
    if (!saved)
        logFailure(saved.error());
    *deletedAny = any && saved;
    return saved;
}

StoreStatus ServerChangesReceiver::importStreamedRecords(CoreDataManage& manager, const StreamedRead& read,
                                                         const QSet<qint32>& excluded)
{
    return RecordImport(manager).setRecordBatches([&](const RecordImport::BatchWriter& write) -> StoreStatus {
        StoreStatus written;
        const bool complete = read([&](RecordListStream::Batch& batch) {
            std::erase_if(batch, [&](const QVariantMap& record) {
                return excluded.contains(record.value(QStringLiteral("id")).toInt());
            });
            written = write(batch);
            return bool(written);
        });
        if (!written)
            return written;
        if (!complete)
            return StoreError{0, QStringLiteral("the record list reply is not readable to its end")};
        return {};
    });
}

QList<QVariantMap> ServerChangesReceiver::addedObjects(const RequestsPool& pool, const ChangeList& changeList,
                                                       const QString& key)
{
    return fetchedObjects(pool, key, changeList.ids(ChangeList::serverMode, key, QStringLiteral("add")));
}

QList<QVariantMap> ServerChangesReceiver::fetchedObjects(const RequestsPool& pool, const QString& key,
                                                         const QStringList& ids)
{
    const KindRow* row = rowOfKey(key);
    SOAPRequestDataProvider* provider = row ? pool.providerByKind(row->kind) : nullptr;
    if (!provider)
        return {};
    const QSet<QString> wanted(ids.begin(), ids.end());
    QList<QVariantMap> objects;
    forEachItem(*provider, [&](const QVariant& item) {
        const QVariantMap object = item.toMap();
        if (wanted.contains(object.value(QStringLiteral("id")).toString()))
            objects.append(object);
    });
    return objects;
}

StoreStatus ServerChangesReceiver::writeObjects(CoreDataManage& manager, const QString& key,
                                                const QList<QVariantMap>& objects)
{
    const KindRow* row = rowOfKey(key);
    if (!row)
        return {};
    QVariantList list;
    for (const QVariantMap& object : objects)
        list.append(object);
    return row->writeList(manager, list);
}
