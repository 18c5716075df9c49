/*
 * Looks up the user's row and its family's moId in one joined read, and refuses a user the store
 * does not hold.
 */
#include "store/common/RecordOwner.h"

#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

StoreResult<RecordOwner> RecordOwner::forUserId(SqliteConnection& connection, qint64 userMoId)
{
    // One read for both: every record write asks.
    LW_TRY_ASSIGN(statement,
                  connection.cached(
                      QStringLiteral(R"(SELECT "u"."pk", "f"."moId" FROM "User" AS "u" LEFT JOIN "Family" AS "f" )"
                                     R"(ON "f"."pk" = "u"."family" WHERE "u"."moId" = ?1 ORDER BY "u"."pk" LIMIT 1)")));
    SqliteStatement& s = *statement;
    LW_TRY_ASSIGN(row, s.bind(1, userMoId).step());
    if (!row) {
        s.reset();
        return StoreError{StoreError::missingObject, QStringLiteral("Couldn't found a user with id %1").arg(userMoId)};
    }
    // The left join leaves the family column null for a user without a family, which becomes 0.
    // The cached statement is reset on both paths so it can run again.
    const RecordOwner owner{s.int64At(0), s.isNull(1) ? 0 : qint32(s.int64At(1))};
    s.reset();
    return owner;
}
