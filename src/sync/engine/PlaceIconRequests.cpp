/*
 * Downloads missing place icons: checkPlacesForIconsPresenceInQueue starts one request per
 * "repository" row with a positive icon id and no image, and requests_ owns each request.
 * didFinishDataProviding matches each completion against that list, stores the image through
 * storeIcon and drops the request; the last one of a batch triggers one places event.
 * stopPlaceIconsRequests, also run on destruction, detaches and stops them all.
 */
#include "sync/engine/PlaceIconRequests.h"

#include "store/common/StoreEvents.h"
#include "store/engine/CoreDataManage.h"
#include "store/sqlite/StoreTry.h"
#include "sync/protocol/PlaceIconDataProvider.h"

#include <algorithm>

PlaceIconRequests::PlaceIconRequests(CoreDataManage& manager)
    : manager_(manager)
{
}

PlaceIconRequests::~PlaceIconRequests()
{
    stopPlaceIconsRequests();
}

StoreStatus PlaceIconRequests::checkPlacesForIconsPresenceInQueue(DispatchQueue* queue)
{
    if (!requests_)
        requests_.emplace();
    LW_TRY_ASSIGN(places, manager_.getObjectsListByObjectTypeName(QStringLiteral("repository")));
    for (const MyObject& place : allRows(std::move(places))) {
        // An icon id of 0 or below names no server icon, so such a place is never requested.
        if (!place.iconData.isEmpty() || place.iconId < 1)
            continue;
        auto request = std::make_unique<PlaceIconDataProvider>(this, queue);
        request->setIconId(place.iconId);
        request->setMyObjectID(place.moId);
        // The request is stored before it starts, so a completion reported from within
        // startConnection is still found in requests_.
        PlaceIconDataProvider* started = request.get();
        requests_->push_back(std::move(request));
        started->startConnection(); // a request that cannot start reports its failure later
    }
    return {};
}

StoreStatus PlaceIconRequests::storeIcon(const PlaceIconDataProvider& request)
{
    LW_TRY_ASSIGN(places, manager_.getObjectsListByObjectTypeName(QStringLiteral("repository")));
    const auto all = allRows(std::move(places));
    const auto place =
        std::find_if(all.begin(), all.end(), [&](const MyObject& row) { return row.moId == request.myObjectID(); });
    if (place != all.end()) {
        MyObject changed = *place;
        // A failed download stores an empty image, which leaves the place eligible for a new
        // request at the next check.
        changed.iconData = request.success() ? request.receivedData() : QByteArray();
        LW_TRY(manager_.update(changed));
    }
    return manager_.saveData();
}

void PlaceIconRequests::didFinishDataProviding(DataProvider* provider)
{
    if (!requests_)
        return;
    const auto found = std::find_if(requests_->begin(), requests_->end(),
                                    [&](const auto& request) { return request.get() == provider; });
    if (found == requests_->end())
        return; // not one of ours
    if (auto stored = storeIcon(**found); !stored)
        manager_.rollback(); // the place asks again next time
    // The request is erased only after storeIcon, which still reads the request's data.
    requests_->erase(found); // a provider may be released while it reports its end
    if (requests_->empty())
        StoreEvents::shared().announce(StoreEvents::places);
}

void PlaceIconRequests::stopPlaceIconsRequests()
{
    if (!requests_)
        return;
    for (auto& request : *requests_) {
        request->setDelegate(nullptr);
        request->stopConnection();
    }
    requests_.reset();
}
