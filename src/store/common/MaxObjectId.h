#pragma once
// Client ids for objects made on this device: one counter for every entity, both store stacks
// and every thread, kept in the user defaults under "last_client_id" and advanced under the
// named section "PRJ_mutexLockIDNumber". The candidate is probed against the caller's own
// connection (which sees its uncommitted inserts), so a counter that is behind the store (reset
// defaults, kept store) still yields a free id.
#include "store/sqlite/StoreError.h"

#include <QString>

#include <optional>

class SqliteConnection;
class UserDefaults;

class MaxObjectId {
public:
    static constexpr const char* counterKey = "last_client_id";
    static constexpr const char* lockName = "PRJ_mutexLockIDNumber";

    // The next client id for the named entity; the counter is stored before the id is returned.
    static StoreResult<qint64> getMaxIdObjectForName(const QString& entityName, SqliteConnection& connection,
                                                     UserDefaults& defaults);
    static StoreResult<qint64> getMaxIdObjectForName(const QString& entityName, SqliteConnection& connection);

    // The internal key of the first row of the entity whose moId is the id; nothing when none.
    static StoreResult<std::optional<qint64>> getObjectForNameById(const QString& entityName,
                                                                   SqliteConnection& connection, qint64 moId);
};
