/*
 * Holds the process-wide storage instance and its synchronisation-side operations on places and on
 * the current user. The reads run inside dispatchBlock and report any failure as false or as
 * nothing. writePlace runs inside a write that carries the places event. It either updates the
 * family's place with the given id, or inserts it and then attaches the records waiting for it,
 * linking one saved balance. The local helpers resolve the current user, the family's place type
 * and the balance scope, turning an absent user or type into a missingObject error.
 */
#include "store/screens/SyncCoreDataStorage.h"

#include "foundation/GlobalState.h"
#include "store/common/BaseCoreDataManage.h"
#include "store/common/WaitingRecords.h"
#include "store/entities/EntityTable.h"
#include "store/entities/WireFormat.h"

namespace {

// Looks the user up by the id that currentUserId() gives. A read error passes through, and a user
// not in the store becomes a missingObject error, so callers never receive an empty user.
StoreResult<User> currentUser(SqliteConnection& db)
{
    auto user = EntityTable<User>::byMoId(db, currentUserId());
    if (!user)
        return user.error();
    if (!user.value())
        return StoreError{StoreError::missingObject, QStringLiteral("The current user is not in the store")};
    return std::move(*user.value());
}

// The current family's place type (ObjectType 2).
StoreResult<ObjectType> placeType(SqliteConnection& db)
{
    auto user = currentUser(db);
    if (!user)
        return user.error();
    // A user without a family searches under family key 0. When several types match, the one with
    // the lowest key wins.
    auto type = EntityTable<ObjectType>::first(db, "WHERE \"family\" = ?1 AND \"moId\" = ?2 ORDER BY \"pk\" LIMIT 1",
                                               {user.value().family.value_or(0), qint32(ObjectType::repository)});
    if (!type)
        return type.error();
    if (!type.value())
        return StoreError{StoreError::missingObject, QStringLiteral("The current family has no place type")};
    return std::move(*type.value());
}

// The balances that records waiting for a place of this type move once they have it: those of
// the type's family, counted as the engine counts them (the records are the engine's imports).
StoreResult<EngineBalanceScope> balanceScope(SqliteConnection& db, const ObjectType& type)
{
    auto family = EntityTable<Family>::byKey(db, type.family.value_or(0));
    if (!family)
        return family.error();
    // A family key with no row gives the scope for no family rather than an error.
    return EngineBalanceScope::forFamily(family.value() ? std::optional<qint32>(family.value()->moId) : std::nullopt);
}

} // namespace

SyncCoreDataStorage& SyncCoreDataStorage::sharedSyncCoreData()
{
    // Created once, thread-safely, and never released: writes may run until the process ends.
    static SyncCoreDataStorage* const shared = new SyncCoreDataStorage(BaseCoreDataManage::defaultStoreDirectory());
    return *shared;
}

SyncCoreDataStorage::SyncCoreDataStorage(QString storeDirectory)
    : ObjectUpdateStorage(std::move(storeDirectory))
{
}

bool SyncCoreDataStorage::userRightAccess()
{
    bool restricted = false;
    dispatchBlock([&] {
        auto db = connection();
        auto user = db ? currentUser(*db.value()) : StoreResult<User>(db.error());
        // Every failure, whether no connection or no user, leaves the answer false. Only a user
        // who is found and has rightAccess set gives true.
        restricted = user && user.value().rightAccess;
    });
    return restricted;
}

std::optional<RepositoryObject> SyncCoreDataStorage::getRepositoryById(qint32 placeId)
{
    std::optional<RepositoryObject> found;
    dispatchBlock([&] {
        auto db = connection();
        if (!db)
            return;
        // The id is matched among all MyObject rows, not only places. The parent's key is turned
        // into the parent's service id, and a parent missing from the store leaves that id empty.
        auto place = EntityTable<MyObject>::byMoId(*db.value(), placeId);
        if (!place || !place.value())
            return;
        std::optional<qint32> parentId;
        if (place.value()->parent) {
            auto parent = EntityTable<MyObject>::byKey(*db.value(), *place.value()->parent);
            if (parent && parent.value())
                parentId = parent.value()->moId;
        }
        found = place.value()->getRepositoryObject(parentId);
        // The family id is always the current family's, whatever the place itself holds.
        found->budget_family_id = qint32(currentFamilyId());
    });
    return found;
}

StoreStatus SyncCoreDataStorage::deleteManagedObjectByID(const ManagedObjectID& object)
{
    StoreStatus result;
    dispatchBlock([&] { result = deleteManagedObject(object); });
    return result;
}

StoreStatus SyncCoreDataStorage::setOrUpdatePlaceList(const QVariantMap& place)
{
    return write<void>(StoreEvents::places, [&](SqliteConnection& db) { return writePlace(db, place); });
}

StoreStatus SyncCoreDataStorage::writePlace(SqliteConnection& db, const QVariantMap& dictionary)
{
    auto type = placeType(db);
    if (!type)
        return type.error();
    // The match uses both the family's place type and the map's "id", so a row with the same id
    // under another type is not updated here.
    auto existing =
        EntityTable<MyObject>::first(db, "WHERE \"objectType\" = ?1 AND \"moId\" = ?2 ORDER BY \"pk\" LIMIT 1",
                                     {type.value().pk, WireFormat::int32(dictionary.value(QStringLiteral("id")))});
    if (!existing)
        return existing.error();
    if (existing.value()) {
        existing.value()->setDataFromDictionary(dictionary);
        return EntityTable<MyObject>::update(db, *existing.value());
    }
    MyObject created;
    created.objectType = type.value().pk;
    created.setDataFromDictionary(dictionary);
    // Only a newly inserted place can have records waiting for it, so an update returns before
    // this check.
    if (auto inserted = EntityTable<MyObject>::insert(db, created); !inserted)
        return inserted;
    auto scope = balanceScope(db, type.value());
    if (!scope)
        return scope.error();
    return checkRecordsForNewRepository(db, created, scope.value());
}

StoreStatus SyncCoreDataStorage::checkRecordsForNewRepository(SqliteConnection& db, const MyObject& place,
                                                              const EngineBalanceScope& scope)
{
    auto waiting = WaitingRecords::attach(db, place, scope);
    if (!waiting)
        return waiting.error();
    // When attach reports zero there is no saved balance to link.
    if (waiting.value() == 0)
        return {};
    // Only the first unlinked saved balance (lowest key) whose repositiryID equals the place's
    // service id takes the place's key. A balance that is already linked is left alone.
    auto balance = EntityTable<SavedBalance>::first(
        db, "WHERE \"repository\" IS NULL AND \"repositiryID\" = ?1 ORDER BY \"pk\" LIMIT 1", {place.moId});
    if (!balance)
        return balance.error();
    if (!balance.value())
        return {};
    balance.value()->repository = place.pk;
    return EntityTable<SavedBalance>::update(db, *balance.value());
}
