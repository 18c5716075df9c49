// Place icons fetched for the engine's store: only places with an icon and no image are asked
// for, a failed or empty download leaves no image, and screens hear of it once, after the last.
#include "sync/engine/PlaceIconRequests.h"
#include "platform/DispatchQueue.h"
#include "store/EngineStoreFixture.h"
#include "store/common/StoreEvents.h"
#include "support/EventLoop.h"
#include "sync/LoopbackServer.h"
#include "sync/protocol/ProtocolEnvironment.h"

namespace {

class PlaceIconRequestsTest : public EngineStoreFixture {
protected:
    // Releases the requests on the queue that created them, then restores the default protocol
    // environment that each test replaced.
    void TearDown() override
    {
        queue.sync([&] { requests.reset(); });
        ProtocolEnvironment::install(ProtocolEnvironment::defaults());
    }

    // Reads a place's stored image on the queue where the store is used.
    QByteArray iconOf(qint32 placeId)
    {
        QByteArray data;
        queue.sync([&] { data = manager.existentMyObjectByID(placeId).value()->iconData; });
        return data;
    }

    // Named like the engine's queue.
    DispatchQueue queue{QStringLiteral("Sync_Queue_for_database")};
    std::unique_ptr<PlaceIconRequests> requests;
};

} // namespace

TEST_F(PlaceIconRequestsTest, placesWithoutImagesAreAskedForAndScreensHearOnce)
{
    // The script serves bytes for pl1, an empty body for pl2, and 404 for anything else.
    LoopbackServer server([](const ReceivedRequest& request) {
        if (request.head.startsWith("GET /img/pl1.png"))
            return ScriptedReply{200, "PNG1"};
        if (request.head.startsWith("GET /img/pl2.png"))
            return ScriptedReply{200, ""};
        return ScriptedReply{404, "missing"};
    });
    const QString address = server.address();
    ProtocolEnvironment environment;
    environment.serverAddress = [address] { return address; };
    ProtocolEnvironment::install(environment);
    // Places 10 and 11 name served images, 12 names one the server lacks, and 13 names no icon.
    ASSERT_OK(ServerListApply(manager).setPlaceList(
        {place(10, {{"icon_id", "1"}}), place(11, {{"icon_id", "2"}}), place(12, {{"icon_id", "25"}}), place(13)}));
    int finished = 0;
    QObject screen;
    // Counts placesChanged notices; `screen` is the receiver context for the lambda.
    QObject::connect(&StoreEvents::shared(), &StoreEvents::placesChanged, &screen, [&] { ++finished; });

    queue.sync([&] {
        requests = std::make_unique<PlaceIconRequests>(manager);
        ASSERT_OK(requests->checkPlacesForIconsPresenceInQueue(&queue));
    });
    // Waits for the first notice, then spins 100 ms more so a second notice would be counted
    // before checking for exactly one.
    ASSERT_TRUE(waitUntil([&] { return finished > 0; }));
    spinEventLoop(100);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(server.received().size(), 3); // place 13 names no icon
    EXPECT_EQ(iconOf(10), "PNG1");
    EXPECT_TRUE(iconOf(11).isEmpty());
    EXPECT_TRUE(iconOf(12).isEmpty());

    // Only the places still without an image are asked again.
    queue.sync([&] { ASSERT_OK(requests->checkPlacesForIconsPresenceInQueue(&queue)); });
    ASSERT_TRUE(waitUntil([&] { return finished > 1; }));
    // Places 11 and 12 still lack an image, so they are asked again and the total reaches five;
    // place 10 is not requested again.
    EXPECT_EQ(server.received().size(), 5);
}

TEST_F(PlaceIconRequestsTest, stoppedRequestsNeverReachTheStore)
{
    // The third field is `hang`: the server takes each request and never answers, so the download
    // stays running until stopped.
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, "late", true}; });
    const QString address = server.address();
    ProtocolEnvironment environment;
    environment.serverAddress = [address] { return address; };
    ProtocolEnvironment::install(environment);
    ASSERT_OK(ServerListApply(manager).setPlaceList({place(10, {{"icon_id", "1"}})}));
    queue.sync([&] {
        requests = std::make_unique<PlaceIconRequests>(manager);
        ASSERT_OK(requests->checkPlacesForIconsPresenceInQueue(&queue));
    });
    // Waits until the request reached the server, so the stop below hits a running exchange.
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }));
    queue.sync([&] {
        requests->stopPlaceIconsRequests();
        EXPECT_EQ(requests->runningRequests(), 0u);
    });
    spinEventLoop(100);
    EXPECT_TRUE(iconOf(10).isEmpty());
}
