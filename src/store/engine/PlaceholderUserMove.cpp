/*
 * Gives every row of the placeholder user the service's id, with four updates in one perform, then
 * saves them or undoes them together.
 */
#include "store/engine/PlaceholderUserMove.h"

#include "store/engine/CoreDataManage.h"
#include "store/entities/User.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteStatement.h"
#include "store/sqlite/StoreTry.h"

StoreStatus PlaceholderUserMove::moveTo(qint64 userId)
{
    const auto rewrite = [&](SqliteConnection& db) -> StoreStatus {
        // Each update binds ?1 to the new id and ?2 to the placeholder id. The first failure
        // leaves the loop, and saveOrUndo undoes the updates already run.
        for (const char* sql : {"UPDATE \"PurchaseGroup\" SET \"userId\" = ?1 WHERE \"userId\" = ?2",
                                "UPDATE \"Purchase\" SET \"userId\" = ?1 WHERE \"userId\" = ?2",
                                "UPDATE \"User\" SET \"moId\" = ?1 WHERE \"moId\" = ?2",
                                "UPDATE \"ChangeListCD\" SET \"userId\" = ?1 WHERE \"userId\" = ?2"}) {
            LW_TRY_ASSIGN(statement, db.cached(QString::fromLatin1(sql)));
            LW_TRY(statement->bind(1, userId).bind(2, User::unregisteredUserId).run());
        }
        return {};
    };
    return manager_.saveOrUndo(manager_.perform(rewrite));
}
