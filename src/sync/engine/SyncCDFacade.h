#pragma once
// A thin front of the screens' writer (SyncCoreDataStorage) for the engine and the operation
// screens: the places the service sends outside a run are written through it, and a place is
// looked up by id. Each call runs on the caller's thread and waits for the writer's queue, as
// every writer call does; the writer never waits for the engine's queue, so the engine may call
// it. (Committed writes are visible to every connection at its next read, so nothing has to
// refresh the writer after a run.)
#include "store/entities/RepositoryObject.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

class SyncCoreDataStorage;

class SyncCDFacade {
public:
    static SyncCDFacade& sharedSyncCDFacade();
    explicit SyncCDFacade(SyncCoreDataStorage& storage);

    // Every place dictionary of the list under "data", in order; nothing without "data".
    void setOrUpdatePlaceList(const QVariantMap& places);
    // The place with that id (a number or numeric text); nothing when there is none.
    std::optional<RepositoryObject> getRepositoryById(const QVariant& id);

private:
    SyncCoreDataStorage& syncCoreData_;
};
