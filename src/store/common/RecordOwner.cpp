#include "store/common/RecordOwner.h"

#include "store/entities/EntityTable.h"

StoreResult<RecordOwner> RecordOwner::forUserId(SqliteConnection& connection, qint64 userMoId)
{
    auto user = EntityTable<User>::byMoId(connection, userMoId);
    if (!user)
        return user.error();
    if (!user.value())
        return StoreError{StoreError::missingObject, QStringLiteral("Couldn't found a user with id %1").arg(userMoId)};
    RecordOwner owner{user.value()->pk, 0};
    if (!user.value()->family)
        return owner;
    auto family = EntityTable<Family>::byKey(connection, *user.value()->family);
    if (!family)
        return family.error();
    if (family.value())
        owner.familyId = family.value()->moId;
    return owner;
}
