#pragma once
// The maps of this device's changes the service has answered, kept until a change list holding
// them has been applied (the stored revision moves past them). The service's change list names
// no author, so until then it lists such a change as a newer version of the object; when the
// person changed or deleted the object again meanwhile (a run failed after the answer, before its
// closing change list), the conflict check reads the service's copy and compares it with the map
// kept here: the same, the newer version is this device's own answered change and no conflict.
// Kept per user and object, in the transaction that applies the answer.
#include "store/sqlite/StoreError.h"

#include <QHash>
#include <QString>

class BaseCoreDataManage;
class SqliteConnection;

class AnsweredChanges {
public:
    // Object type -> object id -> the map its answered change was sent with.
    using Maps = QHash<qint32, QHash<qint32, QString>>;

    // Inside the caller's open transaction, before the rows go: keeps the map each change-log row
    // of the user's objects `objectIds` (a JSON array of ids, of one object type) was sent with.
    static StoreStatus keep(SqliteConnection& connection, qint64 userId, qint32 objectTypeId, const QString& objectIds);
    static StoreResult<Maps> maps(BaseCoreDataManage& manager, qint64 userId);
    // Inside the caller's open transaction: the user's maps go.
    static StoreStatus forget(SqliteConnection& connection, qint64 userId);
};
