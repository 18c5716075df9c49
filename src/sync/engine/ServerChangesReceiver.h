#pragma once
// Receiving the service's data: the fetch requests of a receive pass (one per kind of the
// server's change set, with the ids added and updated) and of the first full load (every list
// of the family), writing every answer into the engine's store in a fixed order, and applying
// the server's deletions. Writes hold the global edit lock (screens only try it and refuse the
// edit meanwhile). Runs on the engine's queue; requests complete there.
#include "store/sqlite/StoreError.h"
#include "sync/protocol/records/RecordListStream.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class ChangeList;
class CoreDataManage;
class DataProviderDelegate;
class DispatchQueue;
class RequestsPool;

class ServerChangesReceiver {
public:
    ServerChangesReceiver(CoreDataManage& manager, DataProviderDelegate* delegate, DispatchQueue* queue);

    // Change-set kind ("records", "places", ...) -> ids.
    using IdsByKind = QHash<QString, QStringList>;

    // Starts one fetch per kind with changed ids; true when at least one was started.
    bool launchReceivingServerChanges(const ChangeList& changeList, RequestsPool& pool);
    // Starts one fetch of the service's copies per kind with ids; true when one was started.
    bool launchFetching(const IdsByKind& ids, RequestsPool& pool);
    // Starts the nine requests of the first full load; `message` shows each one's status text.
    void launchInitBase(RequestsPool& pool, const std::function<void(const QString&)>& message);
    // Writes the answers the pool holds, kind by kind in the fixed order, each saved on its own.
    // A kind that fails is dropped and logged and the later kinds are still written; the first
    // failure is returned, so the caller keeps the old revision and the changes come again.
    // An object with a local change still to send is not overwritten: settled conflicts have
    // dropped every change that lost, so what remains is newer than the service's copy (an
    // echo of this device's own upload, fetched again after a run that ended early, or an edit
    // made since) and goes to the service next. Which objects those are is read inside the
    // kind's write transaction, which the screens' writes wait for: an edit saved before it is
    // kept, a later one is made over the service's copy and sent next run. `over`, given the
    // kind's key and its objects changed here, writes what the run makes of them (an object
    // edited since the rows were handed out takes the service's copy with that edit on top, see
    // EditsSinceHandout) in the kind's save.
    using OverLocalChanges = std::function<StoreStatus(const QString& key, const QSet<qint32>& changed)>;
    StoreStatus saveDataToBase(const RequestsPool& pool, const OverLocalChanges& over = {});
    // The server's deletions, kind by kind, saved together at the end: all or none (a failure
    // is logged). `deletedAny` tells whether deletions were saved. An object with a change here
    // still to send, read inside the deletions' own transaction, is not deleted: its change goes
    // out, and the service's answer that the object is gone there puts the question
    // (DeletionsMet). `over` is given each kind's objects changed here, as read there: an edit
    // that waited for a kind's write (a screen's save of values it showed before that write) has
    // landed by then, and is put on top of the service's copy in the same save.
    StoreStatus deleteServerChangeListObjects(const ChangeList& changeList, bool* deletedAny,
                                              const OverLocalChanges& over = {});
    // The fetched objects of one kind that the server's change set has as added.
    static QList<QVariantMap> addedObjects(const RequestsPool& pool, const ChangeList& changeList, const QString& key);
    // The fetched objects of one kind with one of `ids`.
    static QList<QVariantMap> fetchedObjects(const RequestsPool& pool, const QString& key, const QStringList& ids);
    // Objects of one kind, as the service's lists give them, written into the store as a fetch
    // of them would be; the caller holds the global edit lock.
    static StoreStatus writeObjects(CoreDataManage& manager, const QString& key, const QList<QVariantMap>& objects);

    // Imports records read from a streamed reply: `read` hands them over in batches and answers
    // whether the reply read to its end as a good one. Records of `excluded` are left out. All in
    // one transaction: a reply that turns out bad after some batches leaves the store as it was.
    using StreamedRead = std::function<bool(const RecordListStream::Take&)>;
    static StoreStatus importStreamedRecords(CoreDataManage& manager, const StreamedRead& read,
                                             const QSet<qint32>& excluded);

    // Runs on the engine's queue as each kind's answer is about to be written (its key), before
    // anything of that kind is read or written: where a test makes an edit land at that moment.
    // None by default; set while no run is active.
    static void setBeforeWriting(std::function<void(const QString& key)> hook);

private:
    CoreDataManage& manager_;
    DataProviderDelegate* delegate_;
    DispatchQueue* queue_;
};
