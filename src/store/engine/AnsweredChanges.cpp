/*
 * Stores, reads and clears per-user copies of the maps sent with answered change-log rows, in the
 * AnsweredChange table. keep copies them from ChangeListCD inside the caller's transaction, maps
 * reads them all into a nested hash keyed by object type and object id, and forget deletes the
 * user's copies.
 */
#include "store/engine/AnsweredChanges.h"

#include "store/common/BaseCoreDataManage.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

StoreStatus AnsweredChanges::keep(SqliteConnection& connection, qint64 userId, qint32 objectTypeId,
                                  const QString& objectIds)
{
    // An object answered again keeps the map of its latest answer.
    LW_TRY_ASSIGN(statement,
                  connection.cached(QStringLiteral(
                      R"(INSERT OR REPLACE INTO "AnsweredChange" ("userId", "objectTypeId", "objectId", "map") )"
                      R"(SELECT "userId", "objectTypeId", "objectId", "sentChange" FROM "ChangeListCD" )"
                      R"(WHERE "userId" = ?1 AND "objectTypeId" = ?2 AND COALESCE("sentChange", '') != '' )"
                      R"(AND "objectId" IN (SELECT "value" FROM json_each(?3)) ORDER BY "pk")")));
    // ?3 is expanded with json_each, so objectIds must be JSON array text; rows with no or empty
    // sentChange copy nothing, and an id with no row adds nothing.
    return statement->bind(1, userId).bind(2, objectTypeId).bind(3, objectIds).run();
}

StoreResult<AnsweredChanges::Maps> AnsweredChanges::maps(BaseCoreDataManage& manager, qint64 userId)
{
    LW_TRY(manager.open());
    LW_TRY_ASSIGN(statement,
                  manager.connection()->cached(QStringLiteral(
                      R"(SELECT "objectTypeId", "objectId", "map" FROM "AnsweredChange" WHERE "userId" = ?1)")));
    statement->bind(1, userId);
    Maps found;
    for (;;) {
        LW_TRY_ASSIGN(row, statement->step());
        if (!row)
            break;
        // Both ids are read as 64-bit and narrowed to qint32; a repeated type and id pair keeps
        // the last row stepped.
        found[qint32(statement->int64At(0))].insert(qint32(statement->int64At(1)), statement->textAt(2));
    }
    // Reset so the cached statement can be bound and stepped again by the next call.
    statement->reset();
    return found;
}

StoreStatus AnsweredChanges::forget(SqliteConnection& connection, qint64 userId)
{
    LW_TRY_ASSIGN(statement, connection.cached(QStringLiteral(R"(DELETE FROM "AnsweredChange" WHERE "userId" = ?1)")));
    return statement->bind(1, userId).run();
}
