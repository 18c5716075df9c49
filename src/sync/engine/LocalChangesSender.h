#pragma once
// Sending the local change log: the upload requests built from the client side of the change
// set (places, currencies and purchases as lists of maps; records as one list with updates
// before additions; one deletion request per deleted object) and the application of each
// answer: client ids replaced by the server's ids and the answered change-log rows removed (an
// update the service answers "not found" is kept for the conflict check, see DeletionsMet),
// under the global edit lock (taken by the caller). Runs on the engine's queue; requests are queued here and started
// one at a time by the run. Each addition's and change's map is kept in its change-log row
// before it goes out, until its answer comes; maps that could not be kept are not sent (nothing
// is queued then, and the failure is handed back), since a lost answer would leave the next run
// nothing to settle them by. An addition sent again for the service's id of an object deleted
// here since goes out from the map its deletion keeps.
#include "store/sqlite/StoreError.h"
#include "sync/protocol/RequestBuilder.h"

#include <functional>
#include <optional>

class ChangeList;
class CoreDataManage;
class DataProvider;
class DataProviderDelegate;
class DispatchQueue;
class RequestsPool;
class SOAPRequestDataProvider;

class LocalChangesSender {
public:
    LocalChangesSender(CoreDataManage& manager, DataProviderDelegate* delegate, DispatchQueue* queue);

    // Queues setPlaceList, setCurrencyList and setAccumList, each only when it has maps.
    StoreStatus prepareToSendLocalDictionaries(const ChangeList& changeList, RequestsPool& pool);
    // Queues setRecordList when it has maps, then the deletions of every kind.
    StoreStatus prepareToSendLocalRecordsAndRemovals(const ChangeList& changeList, RequestsPool& pool);
    // Applies one upload answer; other requests change nothing. `applied` tells whether it was
    // an upload answer. The caller holds the global edit lock.
    StoreStatus fixingServerChanges(const DataProvider& provider, bool* applied);

    // The text (SentMap) of the map the object of a change-set kind would go out with as a
    // change now; none when the store does not hold it or it could not be read.
    std::optional<QString> changeMapText(const QString& kind, const QString& id);

    // The change log's object type of a change-set kind (1 records, 4 places, ...); 0 for none.
    static qint32 changeLogType(const QString& kind);
    // The change log's object type of the objects an upload answers about; 0 for other requests.
    static qint32 uploadType(const DataProvider& provider);

private:
    // The map of one object, or none when the object is gone.
    using MapOf = std::function<StoreResult<std::optional<SoapMap>>(const QString& id, const QString& operation)>;
    // How the maps of a change-set kind are made; none for a kind not uploaded as maps.
    MapOf mapOf(const QString& kind);
    StoreResult<QList<SoapMap>> buildParameters(const ChangeList& changeList, const QString& kind, const MapOf& build);
    StoreResult<QList<SoapMap>> arraySetRecordsByOperation(const ChangeList& changeList, const QString& operation);
    // The map of an object of `kind` that is gone: the addition its deletion keeps, to be sent
    // again for the service's id; none otherwise (its change-log row is then dropped: nothing
    // is sent for it, a deletion made since stays to go out).
    StoreResult<std::optional<SoapMap>> goneObjectMap(const QString& kind, const QString& id, const QString& operation);
    // Keeps the maps of additions or changes (`operation` "add" or "upd") about to go out in
    // their change-log rows, for a later run to recognise the service's copies if the answer is
    // lost.
    StoreStatus rememberSent(const QString& kind, const QString& operation, const QList<SoapMap>& maps);
    void queueUpload(RequestsPool& pool, const QList<SoapMap>& maps,
                     void (SOAPRequestDataProvider::*request)(const QList<SoapMap>&));

    CoreDataManage& manager_;
    DataProviderDelegate* delegate_;
    DispatchQueue* queue_;
};
