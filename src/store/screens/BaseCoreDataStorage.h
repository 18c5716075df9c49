#pragma once
// The base of the storages through which screens read and write the store: one connection of
// its own on "Ledgerwick.sqlite", confined to the storage's queue. The store must already be
// migrated by the engine's manager; a storage never migrates.
//
// Writes: `performWrite` runs a change as one committed transaction (a save). The named sections
// "PRJ_mutexLockBalance" then "PRJ_mutexLockChangeList" are taken before BEGIN, so the storage
// never waits for a lock while it holds SQLite's write lock. A write started from inside another
// write's block becomes a savepoint of it (an undo group): its failure undoes only itself, and
// the outer write decides what the store finally holds. Nothing here waits on another queue
// while a transaction is open. A caller on another thread must not call a storage while it holds
// a write transaction of its own or one of the two sections: the storage's queue would wait for
// what the caller holds while the caller waits for the queue. Lock order everywhere: the edit
// lock, "PRJ_mutexLockBalance", "PRJ_mutexLockChangeList", then BEGIN.
#include "store/entities/EntityTable.h"
#include "store/entities/ManagedObjectID.h"
#include "store/sqlite/StoreError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DispatchQueue;
class UserDefaults;

class BaseCoreDataStorage {
public:
    virtual ~BaseCoreDataStorage();
    BaseCoreDataStorage(const BaseCoreDataStorage&) = delete;
    BaseCoreDataStorage& operator=(const BaseCoreDataStorage&) = delete;

    // Runs the block on the storage queue and returns when it has run: inline when the caller
    // is already on that queue (so a write that calls another never waits for itself), otherwise
    // submitted and waited for. A storage without a queue of its own runs it in place.
    void dispatchBlock(const std::function<void()>& block) const;
    bool isOnStorageQueue() const;
    DispatchQueue* storageQueue() const { return queue_ ? queue_.get() : borrowedQueue_; }
    // The folder of the store this storage reads, for readers that open their own connection.
    const QString& storeDirectory() const { return storeDirectory_; }

    // Where earlier versions counted client ids; the standard defaults unless a test gives its own.
    void setUserDefaults(UserDefaults* defaults) { defaults_ = defaults; }

    // Closes the connection for the program's exit, once the blocks queued before have run;
    // every later call answers `StoreError::closed`.
    void close();

    // --- On the storage queue only (from inside a dispatched block) ---

    // The storage's connection; the first call opens it, later calls answer the first outcome.
    StoreResult<SqliteConnection*> connection();
    // One committed write, or a savepoint of the write already open (see above). A failed
    // commit shows the save alert; every failure is returned and leaves the store as before.
    StoreStatus performWrite(const std::function<StoreStatus(SqliteConnection&)>& change);
    // getObjectForName:byId: the internal key of the first row of the entity with that moId.
    StoreResult<std::optional<qint64>> getObjectForNameById(const QString& entityName, qint64 moId);
    // The moId of the row as the store holds it now; nothing when the row is gone.
    StoreResult<std::optional<qint64>> moIdOfObject(const ManagedObjectID& object);
    // The next client id (MaxObjectId), inside the write that inserts its object.
    StoreResult<qint64> nextClientId();
    // Deletes the row as one write, with no balance or change-log work; a row already gone
    // is no error.
    StoreStatus deleteManagedObject(const ManagedObjectID& object);
    // The rows of a list screen in the filter's order (an empty list when none match). A failed
    // read shows the storage's alert and is returned.
    template <class E>
    StoreResult<std::vector<E>> getFetchedEntitiesWithPredicateWithSorting(const SqlFilter& filter,
                                                                           const QVariantList& parameters = {});

protected:
    // `queue`: the storage queue the storage owns; none for a storage of the main thread.
    BaseCoreDataStorage(QString storeDirectory, std::unique_ptr<DispatchQueue> queue);
    // `queue`: a storage queue its creator owns and keeps alive for as long as the storage.
    BaseCoreDataStorage(QString storeDirectory, DispatchQueue& queue);

private:
    static void showFetchError(const StoreError& error);
    // The cached statement of `sql`, whose %1 is the object's table; only one of our own table
    // names ever reaches the SQL text.
    StoreResult<SqliteStatement*> statementForObject(const char* sql, const ManagedObjectID& object);

    QString storeDirectory_;
    UserDefaults* defaults_ = nullptr;
    std::optional<StoreError> openFailure_;
    std::unique_ptr<SqliteConnection> connection_;
    DispatchQueue* borrowedQueue_ = nullptr;
    std::unique_ptr<DispatchQueue> queue_; // declared last: it goes first, after its last block
};

template <class E>
StoreResult<std::vector<E>>
BaseCoreDataStorage::getFetchedEntitiesWithPredicateWithSorting(const SqlFilter& filter, const QVariantList& parameters)
{
    auto opened = connection();
    if (!opened)
        return opened.error();
    auto rows = EntityTable<E>::select(*opened.value(), filter, parameters);
    if (!rows)
        showFetchError(rows.error());
    return rows;
}
