#include "sync/engine/LocalChangesSender.h"

#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/IdReplacement.h"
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

const QString addList = QStringLiteral("add");
const QString updList = QStringLiteral("upd");

// The change log's type word of a deletion answer, back to its object type.
qint32 typeOfWord(const QString& word)
{
    static const QHash<QString, qint32> types{{QStringLiteral("waste"), 1},      {QStringLiteral("income"), 1},
                                              {QStringLiteral("move"), 1},       {QStringLiteral("change"), 1},
                                              {QStringLiteral("repository"), 4}, {QStringLiteral("currency"), 5},
                                              {QStringLiteral("accum"), 7},      {QStringLiteral("order"), 8}};
    return types.value(word, 0);
}

// The map of a place or currency the upload getter found, stamped with the current family;
// none when the object is gone.
template <class Object>
std::optional<SoapMap> familyObjectMap(const StoreResult<std::optional<Object>>& found, qint32 Object::*family,
                                       qint32 familyId, SoapMap (*build)(const Object&, const QString&),
                                       const QString& idKey)
{
    if (!found || !found.value())
        return std::nullopt;
    Object object = *found.value();
    object.*family = familyId;
    return build(object, idKey);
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
    static const QHash<QString, qint32> types{{QStringLiteral("records"), 1},
                                              {QStringLiteral("places"), 4},
                                              {QStringLiteral("currencies"), 5},
                                              {QStringLiteral("accums"), 7},
                                              {QStringLiteral("orders"), 8}};
    return types.value(kind, 0);
}

qint32 LocalChangesSender::uploadType(const DataProvider& provider)
{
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

void LocalChangesSender::dropRow(const QString& id, const QString& kind)
{
    if (auto dropped = ChangeLogUpload(manager_).dropHandedOutRow(id, changeLogType(kind)); !dropped)
        qCWarning(lwSync) << "change-log row not dropped:" << dropped.error().message;
}

void LocalChangesSender::rememberSent(const QString& kind, const QString& operation, const QList<SoapMap>& maps)
{
    QList<QPair<QString, QString>> sent;
    for (const SoapMap& map : maps)
        sent.append({map.constFirst().value, SentMap::text(map)});
    ChangeLogUpload log(manager_);
    const qint32 type = changeLogType(kind);
    if (auto kept = operation == addList ? log.rememberSentAdditions(type, sent) : log.rememberSentChanges(type, sent);
        !kept)
        qCWarning(lwSync) << "sent maps not kept:" << kept.error().message;
}

QList<SoapMap> LocalChangesSender::buildParameters(const ChangeList& changeList, const QString& kind,
                                                   const MapOf& build)
{
    QList<SoapMap> maps;
    for (const QString& operation : {addList, updList}) {
        QList<SoapMap> ofOperation;
        for (const QString& id : changeList.ids(ChangeList::clientMode, kind, operation)) {
            if (auto map = build(id, operation))
                ofOperation.append(*map);
            else
                dropRow(id, kind); // gone: nothing to send (a deletion made since stays to go out)
        }
        rememberSent(kind, operation, ofOperation);
        maps += ofOperation;
    }
    return maps;
}

void LocalChangesSender::queueUpload(RequestsPool& pool, const QList<SoapMap>& maps,
                                     void (SOAPRequestDataProvider::*request)(const QList<SoapMap>&))
{
    if (maps.isEmpty())
        return;
    auto provider = std::make_shared<SOAPRequestDataProvider>(delegate_, queue_);
    (provider.get()->*request)(maps);
    pool.addDataProvider(std::move(provider));
}

LocalChangesSender::MapOf LocalChangesSender::mapOf(const QString& kind)
{
    auto family = manager_.currentFamily();
    const qint32 familyId = family && family.value() ? family.value()->moId : 0;
    if (kind == QLatin1String("places")) {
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
        return [this](const QString& id, const QString& operation) -> std::optional<SoapMap> {
            auto purchase = ChangeLogUpload(manager_).purchaseDictByPurchaseIDStr(id);
            if (!purchase || !purchase.value())
                return std::nullopt;
            return UploadMaps::purchase(*purchase.value(), UploadMaps::idKey(operation));
        };
    }
    if (kind == QLatin1String("records")) {
        return [this](const QString& id, const QString& operation) -> std::optional<SoapMap> {
            auto record = ChangeLogUpload(manager_).recordDictByRecordIDStr(id);
            if (!record || !record.value())
                return std::nullopt;
            return UploadMaps::record(*record.value(), operation);
        };
    }
    return {};
}

std::optional<QString> LocalChangesSender::changeMapText(const QString& kind, const QString& id)
{
    const MapOf map = mapOf(kind);
    const std::optional<SoapMap> now = map ? map(id, updList) : std::nullopt;
    if (!now)
        return std::nullopt;
    return SentMap::text(*now);
}

void LocalChangesSender::prepareToSendLocalDictionaries(const ChangeList& changeList, RequestsPool& pool)
{
    for (const auto& [kind, request] :
         {std::pair{QStringLiteral("places"), &SOAPRequestDataProvider::requestSetPlaceList},
          std::pair{QStringLiteral("currencies"), &SOAPRequestDataProvider::requestSetCurrencyList},
          std::pair{QStringLiteral("accums"), &SOAPRequestDataProvider::requestSetAccumList}})
        queueUpload(pool, buildParameters(changeList, kind, mapOf(kind)), request);
}

QList<SoapMap> LocalChangesSender::arraySetRecordsByOperation(const ChangeList& changeList, const QString& operation)
{
    QList<SoapMap> maps;
    const QStringList ids = changeList.ids(ChangeList::clientMode, QStringLiteral("records"), operation);
    const auto records = ChangeLogUpload(manager_).recordDictsByRecordIDStrs(ids);
    if (!records) { // nothing is dropped: the rows wait for the next run
        qCWarning(lwSync) << "records to send not read:" << records.error().message;
        return maps;
    }
    QString firstOfPair; // the two records of a pair stand next to each other in the list
    for (const QString& id : ids) {
        const auto record = records.value().constFind(id);
        if (record == records.value().constEnd()) {
            dropRow(id, QStringLiteral("records"));
            continue;
        }
        const QVariantMap& dictionary = *record;
        const QString type = dictionary.value(QStringLiteral("operation_type")).toString();
        QString pairId;
        if (type == QLatin1String("4") || type == QLatin1String("5")) {
            if (firstOfPair.isEmpty()) {
                firstOfPair = dictionary.value(QStringLiteral("id")).toString();
            } else {
                pairId = firstOfPair;
                firstOfPair.clear();
            }
        }
        maps.append(UploadMaps::record(dictionary, operation, pairId));
    }
    return maps;
}

void LocalChangesSender::prepareToSendLocalRecordsAndRemovals(const ChangeList& changeList, RequestsPool& pool)
{
    const QList<SoapMap> updates = arraySetRecordsByOperation(changeList, updList);
    const QList<SoapMap> additions = arraySetRecordsByOperation(changeList, addList);
    if (!updates.isEmpty() || !additions.isEmpty()) {
        // The request's text (a megabyte for a thousand records) is made on a thread of its own
        // while the maps are kept in the store; both are done before it goes out.
        std::future<UrlRequest> request = std::async(
            std::launch::async, [maps = updates + additions] { return RequestBuilder::setRecordList(maps); });
        rememberSent(QStringLiteral("records"), updList, updates);
        rememberSent(QStringLiteral("records"), addList, additions);
        auto provider = std::make_shared<SOAPRequestDataProvider>(delegate_, queue_);
        provider->requestMadeSetRecordList(request.get());
        pool.addDataProvider(std::move(provider));
    }
    static const QStringList deletionOrder{QStringLiteral("records"),    QStringLiteral("orders"),
                                           QStringLiteral("accums"),     QStringLiteral("places"),
                                           QStringLiteral("categories"), QStringLiteral("sources"),
                                           QStringLiteral("tags"),       QStringLiteral("currencies")};
    ChangeLogUpload upload(manager_);
    for (const QString& kind : deletionOrder) {
        for (const QString& id : changeList.ids(ChangeList::clientMode, kind, QStringLiteral("del"))) {
            auto word = upload.changeListObjectTypeByIdentStr(id, changeLogType(kind));
            auto provider = std::make_shared<DeleteObjectDataProvider>(delegate_, queue_);
            provider->requestDeleteObjectObjType(id, word ? word.value() : QString());
            pool.addDataProvider(std::move(provider));
        }
    }
}

StoreStatus LocalChangesSender::fixingServerChanges(const DataProvider& provider, bool* applied)
{
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(&provider);
    if (!soap)
        return {};
    IdReplacement ids(manager_);
    ChangeLogUpload log(manager_);
    const QVariantList answer = soap->parsedData().toList();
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
        const auto& deletion = static_cast<const DeleteObjectDataProvider&>(*soap);
        *applied = true;
        return log.changeListFixIdentStr(deletion.objectIDStr(), typeOfWord(deletion.objectType()));
    }
    default:
        return {};
    }
}
