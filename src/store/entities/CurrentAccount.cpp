/*
 * Finds the rows of the current user and family by the service ids held in the process-wide state;
 * each is the lowest-keyed row with that moId.
 */
#include "store/entities/CurrentAccount.h"

#include "foundation/GlobalState.h"
#include "store/entities/EntityTable.h"

StoreResult<std::optional<User>> CurrentAccount::user(SqliteConnection& connection)
{
    return EntityTable<User>::byMoId(connection, currentUserId());
}

StoreResult<std::optional<Family>> CurrentAccount::family(SqliteConnection& connection)
{
    return EntityTable<Family>::byMoId(connection, currentFamilyId());
}
