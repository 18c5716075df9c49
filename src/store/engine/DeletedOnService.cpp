/*
 * Keeps the per-user "DeletedOnService" rows and moves the matching "ChangeListCD" rows with them,
 * through cached statements. keep, forget and addAgain write on the caller's connection inside its
 * transaction; objects opens the manager's connection itself and only reads. Object ids come as
 * one JSON array text that SQLite's json_each expands, so a single statement covers every id of
 * one object type.
 */
#include "store/engine/DeletedOnService.h"

#include "store/common/BaseCoreDataManage.h"
#include "store/entities/ChangeListCD.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

StoreStatus DeletedOnService::keep(SqliteConnection& connection, qint64 userId, qint32 objectTypeId,
                                   const QString& objectIds)
{
    // INSERT OR IGNORE skips any row a constraint of the table rejects instead of failing the
    // whole statement, so the other ids of the array are still kept.
    LW_TRY_ASSIGN(marked,
                  connection.cached(QStringLiteral(
                      R"(INSERT OR IGNORE INTO "DeletedOnService" ("userId", "objectTypeId", "objectId") )"
                      R"(SELECT ?1, ?2, "value" FROM json_each(?3))")));
    LW_TRY(marked->bind(1, userId).bind(2, objectTypeId).bind(3, objectIds).run());
    // Runs after the insert, with the same three bindings, so the rows of exactly the kept ids
    // stop counting as sent.
    LW_TRY_ASSIGN(
        pending,
        connection.cached(QStringLiteral(R"(UPDATE "ChangeListCD" SET "syncInProgress" = 0, "sentChange" = NULL )"
                                         R"(WHERE "userId" = ?1 AND "objectTypeId" = ?2 )"
                                         R"(AND "objectId" IN (SELECT "value" FROM json_each(?3)))")));
    return pending->bind(1, userId).bind(2, objectTypeId).bind(3, objectIds).run();
}

StoreResult<QList<QPair<qint32, qint32>>> DeletedOnService::objects(BaseCoreDataManage& manager, qint64 userId)
{
    LW_TRY(manager.open());
    LW_TRY_ASSIGN(statement,
                  manager.connection()->cached(QStringLiteral(
                      R"(SELECT "objectTypeId", "objectId" FROM "DeletedOnService" WHERE "userId" = ?1)")));
    // Parameters are bound again on each call, because the statement comes from the connection's
    // cache and is shared between calls.
    statement->bind(1, userId);
    QList<QPair<qint32, qint32>> found;
    for (;;) {
        LW_TRY_ASSIGN(row, statement->step());
        if (!row)
            break;
        // Both columns are read as 64-bit integers and narrowed to the 32-bit type and object ids
        // the callers use.
        found.append({qint32(statement->int64At(0)), qint32(statement->int64At(1))});
    }
    // Resetting after the last row leaves the cached statement ready for the next call.
    statement->reset();
    return found;
}

StoreStatus DeletedOnService::forget(SqliteConnection& connection, qint64 userId)
{
    LW_TRY_ASSIGN(statement,
                  connection.cached(QStringLiteral(R"(DELETE FROM "DeletedOnService" WHERE "userId" = ?1)")));
    return statement->bind(1, userId).run();
}

StoreStatus DeletedOnService::addAgain(SqliteConnection& connection, qint64 userId, qint32 objectTypeId,
                                       const QString& objectIds)
{
    LW_TRY_ASSIGN(statement,
                  connection.cached(QStringLiteral(
                      R"(UPDATE "ChangeListCD" SET "actionId" = ?4, "sentChange" = NULL WHERE "userId" = ?1 AND )"
                      R"("objectTypeId" = ?2 AND "objectId" IN (SELECT "value" FROM json_each(?3)))")));
    // Parameter 4 carries the add action, so the kept objects go out as new objects; clearing
    // "sentChange" drops the map the earlier update was sent with.
    return statement->bind(1, userId).bind(2, objectTypeId).bind(3, objectIds).bind(4, qint32(ChangeListCD::add)).run();
}
