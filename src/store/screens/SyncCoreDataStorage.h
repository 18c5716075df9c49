#pragma once
// The one writer of the screens: `sharedSyncCoreData` is created on first use and lives for the
// whole process, on the serial queue "SyncCoreDataStorage". It carries every write operation of
// UIUpdateStorage and ObjectUpdateStorage, plus a few of its own for the operation screens and
// the engine's facade: the current user's restricted-access flag, a place lookup, deletion by
// store identifier and the insert-or-update of one place from a server dictionary.
#include "store/common/EngineBalanceScope.h"
#include "store/entities/MyObject.h"
#include "store/entities/RepositoryObject.h"
#include "store/screens/ObjectUpdateStorage.h"

#include <QVariantMap>

#include <optional>

class SyncCoreDataStorage : public ObjectUpdateStorage {
public:
    static SyncCoreDataStorage& sharedSyncCoreData();
    // A writer on the store in `storeDirectory` (the shared one uses the application data folder).
    explicit SyncCoreDataStorage(QString storeDirectory);

    // YES for a restricted family member; NO when the current user is not in the store.
    bool userRightAccess();
    // The place with that id for a screen, carrying the current family id; nothing when absent.
    std::optional<RepositoryObject> getRepositoryById(qint32 placeId);
    StoreStatus deleteManagedObjectByID(const ManagedObjectID& object);
    // Updates the current family's place with the dictionary's "id", or makes it and connects
    // what waited for it (checkRecordsForNewRepository). Refused when the current user, family
    // or the family's place type is not in the store.
    StoreStatus setOrUpdatePlaceList(const QVariantMap& place);
    // A new place takes every record that named its id without being linked (each then moves
    // its saved balance within `scope`), and the first saved balance that did. Inside the
    // caller's write, on the storage queue.
    static StoreStatus checkRecordsForNewRepository(SqliteConnection& db, const MyObject& place,
                                                    const EngineBalanceScope& scope);

private:
    StoreStatus writePlace(SqliteConnection& db, const QVariantMap& place);
};
