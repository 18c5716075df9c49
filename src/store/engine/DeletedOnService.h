#pragma once
// Objects whose update the service answered "not found": gone there (another member deleted
// them, whatever the change list this device applied said) while this member changed them. Kept
// per user, in the transaction that applies the answer, until a change list that meets the local
// change with their deletion has been applied (the stored revision moves), so the person is
// asked which side stays instead of the update going out again unchanged. An object the person
// keeps over a deletion on the service goes out as an addition again.
#include "store/sqlite/StoreError.h"

#include <QList>
#include <QPair>
#include <QString>

class BaseCoreDataManage;
class SqliteConnection;

class DeletedOnService {
public:
    // Inside the caller's open transaction: the user's objects `objectIds` (a JSON array of ids, of
    // one object type) are gone on the service. Their change-log rows wait for the person's choice
    // as pending changes; the maps they were sent with are dropped, since no copy is left to
    // compare with them.
    static StoreStatus keep(SqliteConnection& connection, qint64 userId, qint32 objectTypeId, const QString& objectIds);
    // The user's objects gone on the service, as (object type, id).
    static StoreResult<QList<QPair<qint32, qint32>>> objects(BaseCoreDataManage& manager, qint64 userId);
    // Inside the caller's open transaction: the user's objects are forgotten.
    static StoreStatus forget(SqliteConnection& connection, qint64 userId);
    // Inside the caller's open transaction: the rows of the user's objects `objectIds` (one object
    // type), which the person keeps over their deletion on the service, become additions.
    static StoreStatus addAgain(SqliteConnection& connection, qint64 userId, qint32 objectTypeId,
                                const QString& objectIds);
};
