#pragma once
// The local change log's row writer, shared by the screens' writer and the engine: at most one
// `ChangeListCD` row per (objectId, objectTypeId), found by those two fields alone (never by
// user), and the merge of a new action into the row that is there:
//   add then add/change  -> stays an add (the object is still new to the server);
//   add then delete      -> the row goes (an object never sent is never deleted remotely);
//   anything else        -> the new action (a new row starts from none).
// A row whose addition was sent and awaits its answer takes the new action in every case: the
// service may hold the object already, so a change or a deletion must wait for the addition's
// fate and then be sent (the row keeps the addition's map for that).
// A row handed out for an upload (in progress) that takes a new action goes back to pending: the
// upload's answer settles only what was sent, and the row's latest action goes out afterwards.
// Both functions work inside the caller's open write transaction and do not save; the caller
// holds the section `lockName` ("PRJ_mutexLockChangeList") from before its BEGIN until after its
// COMMIT, so the engine's upload reader never sees half a merge.
#include "store/entities/ChangeListCD.h"
#include "store/sqlite/StoreError.h"

#include <QDateTime>
#include <QString>

#include <optional>

class SqliteConnection;

class ChangeLogWriter {
public:
    static constexpr const char* lockName = "PRJ_mutexLockChangeList";

    struct Change {
        qint32 objectId = 0; // 0 writes nothing
        qint32 actionId = 0; // ChangeListCD::Action
        qint32 objectTypeId = 0;
        QString typeChanged;
        QDateTime date;
        qint64 userId = 0; // stamped on the row, whoever wrote it before
    };

    // The row of the object, the first by internal key; nothing when there is none.
    static StoreResult<std::optional<ChangeListCD>>
    getChangeListForObjectWithType(SqliteConnection& connection, qint32 objectId, qint32 objectTypeId);

    // Writes a new row or merges into the existing one (rules above).
    static StoreStatus write(SqliteConnection& connection, const Change& change);

    // The row's action after the merge; nothing when the row is to be deleted. `previous` is
    // the row that was there, nothing for a new row.
    static std::optional<qint32> mergedAction(const std::optional<ChangeListCD>& previous, qint32 action);
};
