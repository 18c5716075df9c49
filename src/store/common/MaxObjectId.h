#pragma once
// Client ids for objects made on this device: one counter for every entity, both store stacks
// and every thread, advanced under the named section "PRJ_mutexLockIDNumber". The user defaults
// keep, under "last_client_id", the end of a block of ids reserved durably before any of them is
// handed out; the ids of the block then come from memory, so a save costs no write of the
// defaults, and a crash leaves a gap, never a repeat. A program's first block holds one id and
// each next one twice as many, up to a largest size: a program ends with at most as many ids
// reserved and never handed out as it handed out, so ids below the service's first id last as
// long as the objects made need them, however often the programs start. The candidate is probed
// against the caller's own connection (which sees its uncommitted inserts), so a counter that is
// behind the store (reset defaults, kept store) still yields a free id.
#include "store/sqlite/StoreError.h"

#include <QString>

#include <optional>

class SqliteConnection;
class UserDefaults;

class MaxObjectId {
public:
    static constexpr const char* counterKey = "last_client_id";
    static constexpr const char* lockName = "PRJ_mutexLockIDNumber";
    // The most ids one durable write of the counter reserves.
    static constexpr int largestBlock = 1024;

    // The next client id for the named entity; its block is reserved on disk before it is returned.
    static StoreResult<qint64> getMaxIdObjectForName(const QString& entityName, SqliteConnection& connection,
                                                     UserDefaults& defaults);
    static StoreResult<qint64> getMaxIdObjectForName(const QString& entityName, SqliteConnection& connection);

    // The internal key of the first row of the entity whose moId is the id; nothing when none.
    static StoreResult<std::optional<qint64>> getObjectForNameById(const QString& entityName,
                                                                   SqliteConnection& connection, qint64 moId);
};
