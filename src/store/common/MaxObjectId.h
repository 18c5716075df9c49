#pragma once
// Client ids for objects made on this device: one counter for every kind of object, both store
// stacks, every thread and every process on the store. The store keeps the last id handed out
// ("ClientIdCounter"), and an id is taken inside the write transaction that inserts its object:
// SQLite's write lock serialises the takers, whichever process they run in, and the id is stored
// as taken exactly when its object is, so a rolled-back write gives its id back and a committed
// one never gives it out again, also once the service has replaced it. A store without the row
// (new, or written before the store kept it) starts after the highest id anything in it still
// holds and after "last_client_id" of the user defaults, where earlier versions counted: the
// service remembers those ids for good.
#include "store/sqlite/StoreError.h"

#include <QString>

#include <optional>

class SqliteConnection;
class UserDefaults;

class MaxObjectId {
public:
    // The user defaults' counter of earlier versions, read only when a store starts counting.
    static constexpr const char* counterKey = "last_client_id";
    // Ids from here on are the service's; below it, client ids.
    static constexpr qint32 firstServerId = 50000;

    // The next client id, taken and stored in the write transaction open on `connection`, in
    // which the caller inserts its object; refused outside a transaction.
    static StoreResult<qint64> nextClientId(SqliteConnection& connection, const UserDefaults& defaults);

    // The internal key of the first row of the entity whose moId is the id; nothing when none.
    static StoreResult<std::optional<qint64>> getObjectForNameById(const QString& entityName,
                                                                   SqliteConnection& connection, qint64 moId);
};
