#pragma once
// Downloads the icons of places that name a server icon but hold no image yet, for the
// engine's store manager: one request per such place, each completing on the engine's queue,
// where the image (or, after a failure or an empty reply, no image) is stored. Screens are told
// the places changed (StoreEvents) once, after the last request of a batch has been handled.
#include "sync/protocol/DataProviderDelegate.h"

#include "store/sqlite/StoreError.h"

#include <memory>
#include <optional>
#include <vector>

class CoreDataManage;
class DispatchQueue;
class PlaceIconDataProvider;

class PlaceIconRequests : public DataProviderDelegate {
public:
    explicit PlaceIconRequests(CoreDataManage& manager);
    ~PlaceIconRequests() override;
    PlaceIconRequests(const PlaceIconRequests&) = delete;
    PlaceIconRequests& operator=(const PlaceIconRequests&) = delete;

    // Starts a request for every place (of any family) with an icon id and no image; requests
    // complete on `queue`, which must be the manager's queue.
    StoreStatus checkPlacesForIconsPresenceInQueue(DispatchQueue* queue);
    void didFinishDataProviding(DataProvider* provider) override;
    // Running requests are forgotten: no completion reaches the store afterwards.
    void stopPlaceIconsRequests();

    size_t runningRequests() const { return requests_ ? requests_->size() : 0; }

private:
    StoreStatus storeIcon(const PlaceIconDataProvider& request);

    CoreDataManage& manager_;
    // Created on first need, dropped by stopPlaceIconsRequests.
    std::optional<std::vector<std::unique_ptr<PlaceIconDataProvider>>> requests_;
};
