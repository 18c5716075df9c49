/*
 * Builds and queues the uploads of this member's changes, and applies the service's answers to
 * them. prepareToSendLocalDictionaries builds the places, currencies and accums requests;
 * prepareToSendLocalRecordsAndRemovals builds the records request and one deletion request per
 * deleted object. Both add their requests to a RequestsPool. Each map is built through mapOf, or
 * through goneObjectMap when the object can no longer be read, and what was sent is kept in the
 * change log before the request is queued. fixingServerChanges then applies each answer: id
 * replacement, the change-log fix, and the objects the service did not find.
 */
#include "sync/engine/LocalChangesSender.h"

#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/IdReplacement.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/DeletionsMet.h"
#include "sync/engine/SentMap.h"
#include "sync/engine/UploadMaps.h"
#include "sync/protocol/ChangeList.h"
#include "sync/protocol/DeleteObjectDataProvider.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/protocol/RequestsPool.h"
#include "sync/protocol/SyncLog.h"

#include <future>

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;

// These names serve both as change-list array keys and as the operation passed to the map
// builders.
const QString addList = QStringLiteral("add");
const QString updList = QStringLiteral("upd");

// The change log's type word of a deletion answer, back to its object type.
qint32 typeOfWord(const QString& word)
{
    // Every record word (waste, income, move, change) maps back to type 1; an unknown word gives
    // 0.
    static const QHash<QString, qint32> types{{QStringLiteral("waste"), 1},      {QStringLiteral("income"), 1},
                                              {QStringLiteral("move"), 1},       {QStringLiteral("change"), 1},
                                              {QStringLiteral("repository"), 4}, {QStringLiteral("currency"), 5},
                                              {QStringLiteral("accum"), 7},      {QStringLiteral("order"), 8}};
    return types.value(word, 0);
}

// The map of a place or currency the upload getter found, stamped with the current family;
// none when the object is gone.
template <class Object>
StoreResult<std::optional<SoapMap>> familyObjectMap(const StoreResult<std::optional<Object>>& found,
                                                    qint32 Object::*family, qint32 familyId,
                                                    SoapMap (*build)(const Object&, const QString&),
                                                    const QString& idKey)
{
    // A failed read is passed on as the error.
    if (!found)
        return found.error();
    // An object that was not found gives an empty result, not an error.
    if (!found.value())
        return std::optional<SoapMap>();
    // A copy is stamped with the current family id before its map is built, so the map carries the
    // current family.
    Object object = *found.value();
    object.*family = familyId;
    return std::optional<SoapMap>(build(object, idKey));
}

} // namespace

LocalChangesSender::LocalChangesSender(CoreDataManage& manager, DataProviderDelegate* delegate, DispatchQueue* queue)
    : manager_(manager)
    , delegate_(delegate)
    , queue_(queue)
{
}

qint32 LocalChangesSender::changeLogType(const QString& kind)
{
    // Change-log object type per change-list kind; any kind not listed gives 0.
    static const QHash<QString, qint32> types{{QStringLiteral("records"), 1},
                                              {QStringLiteral("places"), 4},
                                              {QStringLiteral("currencies"), 5},
                                              {QStringLiteral("accums"), 7},
                                              {QStringLiteral("orders"), 8}};
    return types.value(kind, 0);
}

qint32 LocalChangesSender::uploadType(const DataProvider& provider)
{
    // A provider that is not a SOAP request gives kind 0 and falls through to 0.
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(&provider);
    switch (soap ? soap->currentRequestKind() : 0) {
    case Kind::SetPlaceList:
        return ChangeListCD::place;
    case Kind::SetAccumList:
        return ChangeListCD::purchase;
    case Kind::SetCurrencyList:
        return ChangeListCD::currency;
    case Kind::SetRecordList:
        return ChangeListCD::record;
    default:
        return 0;
    }
}

// Handles an object that can no longer be read. For an addition whose sent map was kept, the same
// addition is rebuilt from that map; otherwise the handed-out change-log row is dropped and
// nothing is sent.
StoreResult<std::optional<SoapMap>> LocalChangesSender::goneObjectMap(const QString& kind, const QString& id,
                                                                     const QString& operation)
{
    ChangeLogUpload log(manager_);
    const qint32 type = changeLogType(kind);
    if (operation == addList) {
        LW_TRY_ASSIGN(kept, log.sentAdditionOfDeletion(WireFormat::int32(id), type));
        // An empty text means no sent addition was kept, so the row is dropped as for an update.
        if (!kept.isEmpty())
            return std::optional<SoapMap>(UploadMaps::addition(kind, id, SentMap::mapItems(kept)));
    }
    LW_TRY(log.dropHandedOutRow(id, type));
    return std::optional<SoapMap>();
}

StoreStatus LocalChangesSender::rememberSent(const QString& kind, const QString& operation,
                                             const QList<SoapMap>& maps)
{
    QList<QPair<QString, QString>> sent;
    // The value of each map's first item is kept as the object's id, next to the map's text.
    for (const SoapMap& map : maps)
        sent.append({map.constFirst().value, SentMap::text(map)});
    ChangeLogUpload log(manager_);
    const qint32 type = changeLogType(kind);
    // Additions and updates are kept through separate store calls.
    return operation == addList ? log.rememberSentAdditions(type, sent) : log.rememberSentChanges(type, sent);
}

StoreResult<QList<SoapMap>> LocalChangesSender::buildParameters(const ChangeList& changeList, const QString& kind,
                                                                const MapOf& build)
{
    QList<SoapMap> maps;
    // Additions are built and kept before updates; a store error in either returns before anything
    // else is built.
    for (const QString& operation : {addList, updList}) {
        QList<SoapMap> ofOperation;
        for (const QString& id : changeList.ids(ChangeList::clientMode, kind, operation)) {
            LW_TRY_ASSIGN(map, build(id, operation));
            // The builder found no object, so the gone-object path decides whether anything is
            // sent.
            if (!map) {
                LW_TRY_ASSIGN(gone, goneObjectMap(kind, id, operation));
                map = std::move(gone);
            }
            if (map)
                ofOperation.append(*map);
        }
        // The sent maps are kept as soon as each operation's list is complete, even when the list
        // is empty.
        LW_TRY(rememberSent(kind, operation, ofOperation));
        maps += ofOperation;
    }
    return maps;
}

void LocalChangesSender::queueUpload(RequestsPool& pool, const QList<SoapMap>& maps,
                                     void (SOAPRequestDataProvider::*request)(const QList<SoapMap>&))
{
    // No request is queued for an empty list.
    if (maps.isEmpty())
        return;
    auto provider = std::make_shared<SOAPRequestDataProvider>(delegate_, queue_);
    (provider.get()->*request)(maps);
    pool.addDataProvider(std::move(provider));
}

LocalChangesSender::MapOf LocalChangesSender::mapOf(const QString& kind)
{
    auto family = manager_.currentFamily();
    // A failed family read, or no family, stamps 0.
    const qint32 familyId = family && family.value() ? family.value()->moId : 0;
    if (kind == QLatin1String("places")) {
        // The builders capture `this` and read through manager_ each time they are called.
        return [this, familyId](const QString& id, const QString& operation) {
            return familyObjectMap(ChangeLogUpload(manager_).repositoryObjectByPlaceIDStr(id),
                                   &RepositoryObject::budget_family_id, familyId, &UploadMaps::place,
                                   UploadMaps::idKey(operation));
        };
    }
    if (kind == QLatin1String("currencies")) {
        return [this, familyId](const QString& id, const QString& operation) {
            return familyObjectMap(ChangeLogUpload(manager_).currencyObjectByCurrencyIDStr(id),
                                   &CurrencyObject::family_id, familyId, &UploadMaps::currency,
                                   UploadMaps::idKey(operation));
        };
    }
    if (kind == QLatin1String("accums")) {
        return [this](const QString& id, const QString& operation) -> StoreResult<std::optional<SoapMap>> {
            LW_TRY_ASSIGN(purchase, ChangeLogUpload(manager_).purchaseDictByPurchaseIDStr(id));
            if (!purchase)
                return std::optional<SoapMap>();
            return std::optional<SoapMap>(UploadMaps::purchase(*purchase, UploadMaps::idKey(operation)));
        };
    }
    if (kind == QLatin1String("records")) {
        return [this](const QString& id, const QString& operation) -> StoreResult<std::optional<SoapMap>> {
            LW_TRY_ASSIGN(record, ChangeLogUpload(manager_).recordDictByRecordIDStr(id));
            if (!record)
                return std::optional<SoapMap>();
            return std::optional<SoapMap>(UploadMaps::record(*record, operation));
        };
    }
    // Any other kind gets an empty function, which callers test before use.
    return {};
}

std::optional<QString> LocalChangesSender::changeMapText(const QString& kind, const QString& id)
{
    // A kind without a builder has no map.
    const MapOf map = mapOf(kind);
    if (!map)
        return std::nullopt;
    // Built as an update, so the map text uses the update's id key; a failed read counts as the
    // object being gone.
    const StoreResult<std::optional<SoapMap>> now = map(id, updList);
    if (!now || !now.value())
        return std::nullopt;
    return SentMap::text(*now.value());
}

StoreStatus LocalChangesSender::prepareToSendLocalDictionaries(const ChangeList& changeList, RequestsPool& pool)
{
    // Every kind's maps are kept before any request is queued.
    using Request = void (SOAPRequestDataProvider::*)(const QList<SoapMap>&);
    // All three kinds are built and kept first, so a store error returns before any request
    // reaches the pool.
    QList<QPair<QList<SoapMap>, Request>> uploads;
    for (const auto& [kind, request] :
         {std::pair{QStringLiteral("places"), &SOAPRequestDataProvider::requestSetPlaceList},
          std::pair{QStringLiteral("currencies"), &SOAPRequestDataProvider::requestSetCurrencyList},
          std::pair{QStringLiteral("accums"), &SOAPRequestDataProvider::requestSetAccumList}}) {
        LW_TRY_ASSIGN(maps, buildParameters(changeList, kind, mapOf(kind)));
        uploads.append({maps, request});
    }
    for (const auto& [maps, request] : std::as_const(uploads))
        queueUpload(pool, maps, request);
    return {};
}

StoreResult<QList<SoapMap>> LocalChangesSender::arraySetRecordsByOperation(const ChangeList& changeList,
                                                                           const QString& operation)
{
    const QString kind = QStringLiteral("records");
    // The ids of one operation are read in a single batch.
    const QStringList ids = changeList.ids(ChangeList::clientMode, kind, operation);
    LW_TRY_ASSIGN(records, ChangeLogUpload(manager_).recordDictsByRecordIDStrs(ids));
    QList<SoapMap> maps;
    // Pairing example: records 10 and 11 of type 4 come in that order, so 10 is remembered and
    // 11's map gets 10 as its partner. A following record 12 of type 5 then starts a new pair.
    QString firstOfPair; // the two records of a pair stand next to each other in the list
    for (const QString& id : ids) {
        const auto record = records.constFind(id);
        std::optional<SoapMap> map;
        if (record != records.constEnd()) {
            map = UploadMaps::record(*record, operation);
        } else {
            LW_TRY_ASSIGN(gone, goneObjectMap(kind, id, operation));
            map = std::move(gone);
        }
        if (!map)
            continue;
        const QString type = UploadMaps::valueOf(*map, QStringLiteral("operation_type"));
        // Only transfers and exchanges (type 4 or 5) take part in pairing; other records pass
        // through unchanged.
        if (type == QLatin1String("4") || type == QLatin1String("5")) {
            if (firstOfPair.isEmpty()) {
                firstOfPair = id;
            } else {
                map = UploadMaps::withPartner(*map, operation, firstOfPair);
                firstOfPair.clear();
            }
        }
        maps.append(*map);
    }
    return maps;
}

StoreStatus LocalChangesSender::prepareToSendLocalRecordsAndRemovals(const ChangeList& changeList,
                                                                     RequestsPool& pool)
{
    // Updates are read before additions, and the request lists them in that same order.
    LW_TRY_ASSIGN(updates, arraySetRecordsByOperation(changeList, updList));
    LW_TRY_ASSIGN(additions, arraySetRecordsByOperation(changeList, addList));
    if (!updates.isEmpty() || !additions.isEmpty()) {
        // The request's text (a megabyte for a thousand records) is made on a thread of its own
        // while the maps are kept in the store; both are done before it goes out.
        std::future<UrlRequest> request = std::async(
            std::launch::async, [maps = updates + additions] { return RequestBuilder::setRecordList(maps); });
        LW_TRY(rememberSent(QStringLiteral("records"), updList, updates));
        LW_TRY(rememberSent(QStringLiteral("records"), addList, additions));
        auto provider = std::make_shared<SOAPRequestDataProvider>(delegate_, queue_);
        // get() waits for the request text, so the request is queued only after the maps are kept
        // and the text is built.
        provider->requestMadeSetRecordList(request.get());
        pool.addDataProvider(std::move(provider));
    }
    // Records are deleted first and currencies last, in this fixed order.
    static const QStringList deletionOrder{QStringLiteral("records"),    QStringLiteral("orders"),
                                           QStringLiteral("accums"),     QStringLiteral("places"),
                                           QStringLiteral("categories"), QStringLiteral("sources"),
                                           QStringLiteral("tags"),       QStringLiteral("currencies")};
    ChangeLogUpload upload(manager_);
    for (const QString& kind : deletionOrder) {
        for (const QString& id : changeList.ids(ChangeList::clientMode, kind, QStringLiteral("del"))) {
            // A failed type lookup sends an empty type word.
            auto word = upload.changeListObjectTypeByIdentStr(id, changeLogType(kind));
            auto provider = std::make_shared<DeleteObjectDataProvider>(delegate_, queue_);
            provider->requestDeleteObjectObjType(id, word ? word.value() : QString());
            pool.addDataProvider(std::move(provider));
        }
    }
    return {};
}

StoreStatus LocalChangesSender::fixingServerChanges(const DataProvider& provider, bool* applied)
{
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(&provider);
    // Answers that are not SOAP requests change nothing and leave `applied` as it is.
    if (!soap)
        return {};
    IdReplacement ids(manager_);
    ChangeLogUpload log(manager_);
    const QVariantList answer = soap->parsedData().toList();
    // `applied` is set even when the replacement failed. A failed replacement is returned without
    // the change-log fix; a successful one is followed by the fix and then by keeping the objects
    // answered "not found".
    const auto replace = [&](StoreStatus replaced, qint32 objectType) -> StoreStatus {
        *applied = true;
        if (!replaced)
            return replaced;
        LW_TRY(log.changeListFixReplaceList(answer, objectType));
        return DeletionsMet(manager_).keepNotFound(answer, objectType);
    };
    switch (soap->currentRequestKind()) {
    case Kind::SetPlaceList:
        return replace(ids.replacePlaceList(answer), ChangeListCD::place);
    case Kind::SetAccumList:
        return replace(ids.replaceAccumList(answer), ChangeListCD::purchase);
    case Kind::SetCurrencyList:
        return replace(ids.replaceCurrencyList(answer), ChangeListCD::currency);
    case Kind::SetRecordList:
        return replace(ids.replaceRecordList(answer), ChangeListCD::record);
    case Kind::DeleteObject: {
        // A DeleteObject request is sent only through DeleteObjectDataProvider, so the cast reads
        // its object id and type word.
        const auto& deletion = static_cast<const DeleteObjectDataProvider&>(*soap);
        *applied = true;
        // The answer's type word is mapped back through typeOfWord, so an unknown word reaches the
        // fix as type 0.
        return log.changeListFixIdentStr(deletion.objectIDStr(), typeOfWord(deletion.objectType()));
    }
    default:
        // Other request kinds change nothing and leave `applied` untouched.
        return {};
    }
}
