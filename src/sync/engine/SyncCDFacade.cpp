/*
 * Wraps the shared sync storage: writes the place lists an answer carries and looks up a
 * repository by an id given as a variant.
 */
#include "sync/engine/SyncCDFacade.h"

#include "store/screens/SyncCoreDataStorage.h"
#include "sync/protocol/SyncLog.h"

SyncCDFacade& SyncCDFacade::sharedSyncCDFacade()
{
    static SyncCDFacade facade(SyncCoreDataStorage::sharedSyncCoreData());
    return facade;
}

SyncCDFacade::SyncCDFacade(SyncCoreDataStorage& storage)
    : syncCoreData_(storage)
{
}

void SyncCDFacade::setOrUpdatePlaceList(const QVariantMap& places)
{
    // A map without "data" gives an empty list, so nothing is written.
    const QVariantList list = places.value(QStringLiteral("data")).toList();
    for (const QVariant& place : list) {
        // A failed place is only logged; the rest are still written.
        if (auto written = syncCoreData_.setOrUpdatePlaceList(place.toMap()); !written)
            qCWarning(lwSync) << "place not written:" << written.error().message;
    }
}

std::optional<RepositoryObject> SyncCDFacade::getRepositoryById(const QVariant& id)
{
    bool ok = false;
    // The id goes through its text: "12" gives 12, "abc" gives no repository.
    const qint32 placeId = id.toString().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return syncCoreData_.getRepositoryById(placeId);
}
