/*
 * Stores, looks up and drops the texts of service objects that a settling read, keyed by user,
 * object type and object id in "SettlingReadObject". keep and both forgets run inside the caller's
 * transaction on its connection. object opens the store itself and reads one text.
 */
#include "store/engine/SettlingReads.h"

#include "store/common/BaseCoreDataManage.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

#include <QJsonArray>
#include <QJsonDocument>

StoreStatus SettlingReads::keep(SqliteConnection& connection, qint64 userId, qint32 objectTypeId,
                                const QList<QPair<qint32, QString>>& objects)
{
    // An empty list writes nothing and prepares no statement.
    if (objects.isEmpty())
        return {};
    // All the objects in one statement, as one bound JSON array of [id, text].
    QJsonArray items;
    // For example (12, "a") and (13, "b") become [[12,"a"],[13,"b"]]; json_each gives one row per
    // element, whose ->> 0 is the id and ->> 1 the text.
    for (const auto& [id, text] : objects)
        items.append(QJsonArray{id, text});
    // OR REPLACE lets a later read of the same object take the earlier one's place instead of
    // failing the insert.
    LW_TRY_ASSIGN(statement,
                  connection.cached(QStringLiteral(
                      R"(INSERT OR REPLACE INTO "SettlingReadObject" ("userId", "objectTypeId", "objectId", "object") )"
                      R"(SELECT ?1, ?2, "value" ->> 0, "value" ->> 1 FROM json_each(?3))")));
    return statement->bind(1, userId)
        .bind(2, objectTypeId)
        .bind(3, QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)))
        .run();
}

StoreResult<std::optional<QString>> SettlingReads::object(BaseCoreDataManage& manager, qint64 userId,
                                                          qint32 objectTypeId, qint32 objectId)
{
    LW_TRY(manager.open());
    LW_TRY_ASSIGN(statement,
                  manager.connection()->cached(
                      QStringLiteral(R"(SELECT "object" FROM "SettlingReadObject" )"
                                     R"(WHERE "userId" = ?1 AND "objectTypeId" = ?2 AND "objectId" = ?3)")));
    statement->bind(1, userId).bind(2, objectTypeId).bind(3, objectId);
    // Only the first row is read.
    LW_TRY_ASSIGN(row, statement->step());
    std::optional<QString> text;
    if (row)
        text = statement->textAt(0);
    // Releases the read so that the connection keeps no statement open.
    statement->reset();
    return text;
}

StoreStatus SettlingReads::forgetUnused(SqliteConnection& connection, qint64 userId)
{
    // A type's reads stay only while a change-log row of this user and type has both
    // "sentAddition" and "settlingRead" non-empty; COALESCE counts NULL as empty. Reads of types 4
    // and 7 with only such a type 7 row lose their type 4 reads.
    LW_TRY_ASSIGN(statement,
                  connection.cached(QStringLiteral(
                      R"(DELETE FROM "SettlingReadObject" WHERE "userId" = ?1 AND "objectTypeId" NOT IN )"
                      R"((SELECT "objectTypeId" FROM "ChangeListCD" WHERE "userId" = ?1 AND )"
                      R"(COALESCE("sentAddition", '') != '' AND COALESCE("settlingRead", '') != ''))")));
    return statement->bind(1, userId).run();
}

StoreStatus SettlingReads::forget(SqliteConnection& connection, qint64 userId)
{
    LW_TRY_ASSIGN(statement,
                  connection.cached(QStringLiteral(R"(DELETE FROM "SettlingReadObject" WHERE "userId" = ?1)")));
    return statement->bind(1, userId).run();
}
