#pragma once
// What the settling of unanswered additions read of the service's new objects, kept once per
// user, object type and object while an addition of that type sent again awaits its answer (its
// change-log row then holds a non-empty "settlingRead"), however many additions are sent again:
// the answer, or a later settling, looks up the one object it names. A later read of an object
// replaces the earlier one. The objects' texts are the caller's.
#include "store/sqlite/StoreError.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class BaseCoreDataManage;
class SqliteConnection;

class SettlingReads {
public:
    // Inside the caller's open transaction: the objects (id, text) read of one object type.
    static StoreStatus keep(SqliteConnection& connection, qint64 userId, qint32 objectTypeId,
                            const QList<QPair<qint32, QString>>& objects);
    // The text of the object as last read; nothing when it was not read.
    static StoreResult<std::optional<QString>> object(BaseCoreDataManage& manager, qint64 userId, qint32 objectTypeId,
                                                      qint32 objectId);
    // Inside the caller's open transaction: the reads of the object types no addition sent again
    // awaits any more go.
    static StoreStatus forgetUnused(SqliteConnection& connection, qint64 userId);
    // Inside the caller's open transaction: all the user's reads go.
    static StoreStatus forget(SqliteConnection& connection, qint64 userId);
};
