// Provider states and the pool: starting without a request or with a bad address fails
// instead of waiting forever, a stopped or released exchange stays silent (also one stopped
// before the failure of its start was told), a delegate may
// release its provider when it hears of the end, and pools run providers in order.
#include "platform/Localization.h"
#include "sync/ProviderHarness.h"
#include "sync/SoapReplies.h"
#include "sync/protocol/DeleteObjectDataProvider.h"
#include "sync/protocol/PlaceIconDataProvider.h"
#include "sync/protocol/RequestsPool.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

// Three unusable requests: none set, a non-http scheme, and an empty URL. For each,
// `startConnection` returns false, and the delegate still hears exactly one finish, with error
// code -1000.
TEST(ProviderLifecycleTest, ProviderThatCannotStartFailsAndTellsItsDelegate)
{
    const std::optional<UrlRequest> unusable[] = {std::nullopt, UrlRequest{QUrl("ftp://host/x"), "GET", {}, {}},
                                                  UrlRequest{QUrl(), "POST", {}, "x"}};
    EngineQueue queue;
    for (const auto& request : unusable) {
        RecordingDelegate delegate;
        bool started = true;
        std::unique_ptr<DataProvider> provider;
        queue.sync([&] {
            provider = std::make_unique<DataProvider>(&delegate, &queue);
            // Without a value, the provider is started with no request set at all.
            if (request)
                provider->setRequest(*request);
            started = provider->startConnection();
        });
        EXPECT_FALSE(started);
        // The finish may come after the block that started the provider, so the test waits for it
        // instead of checking at once.
        ASSERT_TRUE(waitForDelegate(delegate, 2000));
        EXPECT_EQ(delegate.calls(), std::vector<std::string>{"finish"});
        EXPECT_EQ(provider->state(), DataProvider::Failed);
        ASSERT_TRUE(provider->error().has_value());
        EXPECT_EQ(provider->error()->code, -1000);
        queue.release(provider);
    }
}

TEST(ProviderLifecycleTest, StoppedOrReleasedExchangeNeverReachesTheDelegate)
{
    int answered = 0;
    // Every request is hung, so both exchanges stay open; `answered` counts the requests that
    // arrived.
    LoopbackServer server([&](const ReceivedRequest&) {
        ++answered;
        return ScriptedReply{200, revisionReply("1"), true};
    });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate stoppedDelegate;
    RecordingDelegate releasedDelegate;
    RecordingDelegate unstartedDelegate;
    RequestsPool pool;
    std::unique_ptr<SOAPRequestDataProvider> released;
    SOAPRequestDataProvider* stopped = nullptr;
    // One provider is started through the pool, and another is started directly and held outside
    // it.
    queue.sync([&] {
        auto provider = std::make_shared<SOAPRequestDataProvider>(&stoppedDelegate, &queue);
        provider->requestGetCurrentRevision();
        stopped = provider.get();
        pool.addDataProviderAndStart(provider);
        released = std::make_unique<SOAPRequestDataProvider>(&releasedDelegate, &queue);
        released->requestGetCurrentRevision();
        released->startConnection();
    });
    // Both requests must be at the server before stopping, so the stop and the release hit live
    // exchanges.
    ASSERT_TRUE(waitUntil([&] { return answered == 2; }));
    bool restarted = true;
    // A second start is refused while the first exchange is still running.
    queue.sync([&] { restarted = released->startConnection(); });
    EXPECT_FALSE(restarted); // its exchange is still running
    queue.sync([&] {
        // One that cannot start tells its failure on a later turn, after this stop.
        auto unstarted = std::make_shared<DataProvider>(&unstartedDelegate, &queue);
        // The unstarted provider is added, the pool is stopped and `released` is dropped all
        // within one block, so its failure turn comes only after the stop.
        unstarted->setRequest(UrlRequest{QUrl(), "POST", {}, "x"});
        pool.addDataProviderAndStart(unstarted);
        pool.dataProvidersStopConnection();
        released.reset();
    });
    // Spinning and then an empty block let any late notice land before the delegates are checked.
    spinEventLoop(100);
    queue.sync([] {});
    EXPECT_EQ(stopped->state(), DataProvider::Stopped);
    EXPECT_TRUE(stoppedDelegate.calls().empty());
    EXPECT_TRUE(releasedDelegate.calls().empty());
    EXPECT_TRUE(unstartedDelegate.calls().empty());
    // A stopped pool does not count as a successful finish.
    EXPECT_FALSE(pool.successfulFinish());
    // The pool's providers are cleared on the queue they live on.
    queue.sync([&] { pool.clearSequence(); });
}

// A delegate that lets go of its provider as soon as it hears of the end, as the engine does
// when it clears a stage's pool.
class ReleasingDelegate : public RecordingDelegate {
public:
    void didFinishDataProviding(DataProvider* provider) override
    {
        RecordingDelegate::didFinishDataProviding(provider);
        // The pool holds the only owner of the provider, so clearing it here drops the provider
        // while it is still telling its delegate of the end.
        pool.clearSequence();
    }
    RequestsPool pool;
};

TEST(ProviderLifecycleTest, DelegateMayReleaseTheProviderWhenItEnds)
{
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, revisionReply("5")}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    ReleasingDelegate delegate;
    queue.sync([&] {
        auto provider = std::make_shared<SOAPRequestDataProvider>(&delegate, &queue);
        provider->requestGetCurrentRevision();
        delegate.pool.addDataProviderAndStart(provider);
    });
    ASSERT_TRUE(waitForDelegate(delegate, 5000));
    // Waits for the rest of the queue block that sent the finish, where any delivery would have
    // followed.
    queue.sync([] {});
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{"finish"}); // released before the data
    EXPECT_EQ(delegate.pool.count(), 0);
}

TEST(ProviderLifecycleTest, PoolRunsItsProvidersInOrderAndFindsThemByKind)
{
    QList<QByteArray> methods;
    // The method name is read from the first element after "<ns1:", whose length is 5; for example
    // "<ns1:getRightAccess>" gives "getRightAccess".
    LoopbackServer server([&](const ReceivedRequest& request) {
        const qsizetype at = request.body.indexOf("<ns1:") + 5;
        methods.append(request.body.mid(at, request.body.indexOf('>', at) - at));
        return ScriptedReply{200, revisionReply("1")};
    });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    RequestsPool pool;
    // An empty pool has neither a successful finish nor a provider to start.
    EXPECT_FALSE(pool.successfulFinish());
    EXPECT_FALSE(pool.startNextProvider());
    std::vector<std::shared_ptr<SOAPRequestDataProvider>> providers;
    queue.sync([&] {
        for (int i = 0; i < 3; ++i)
            providers.push_back(std::make_shared<SOAPRequestDataProvider>(&delegate, &queue));
        providers[0]->requestGetCurrentRevision();
        providers[1]->requestGetRightAccess();
        providers[2]->requestGetChangeList("3");
        for (const auto& provider : providers)
            pool.addDataProvider(provider);
    });
    EXPECT_EQ(pool.count(), 3);
    EXPECT_FALSE(providers[0]->displayConnectionProgress());
    for (int i = 0; i < 3; ++i) {
        bool started = false;
        // Providers are started one at a time, each after the last one finished, so the server
        // sees them in pool order.
        queue.sync([&] { started = pool.startNextProvider(); });
        EXPECT_TRUE(started);
        ASSERT_TRUE(waitUntil([&] { return delegate.finishCount() == i + 1; }));
    }
    queue.sync([&] { EXPECT_FALSE(pool.startNextProvider()); });
    EXPECT_EQ(methods, (QList<QByteArray>{"getCurrentRevision", "getRightAccess", "getChangeList"}));
    // `providerByKind` finds a provider by its request kind and gives null for a kind the pool
    // does not hold.
    EXPECT_EQ(pool.providerByKind(SOAPRequestDataProvider::GetRightAccess), providers[1].get());
    EXPECT_EQ(pool.providerByKind(SOAPRequestDataProvider::GetBalance), nullptr);
    // The change list was answered with a revision reply: no answer element, so the pool failed.
    EXPECT_FALSE(pool.successfulFinish());
    EXPECT_EQ(providers[2]->error()->code, -1001);
    queue.sync([&] {
        providers.clear();
        pool.clearSequence();
    });
}

TEST(ProviderLifecycleTest, PlainProviderDeliversTheRawBytes)
{
    // The reply body bytes must reach the delegate unchanged as a byte array.
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, "\x89PNG raw"}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    auto provider = queue.run<PlaceIconDataProvider>(delegate, [](auto& p) { p.setIconId(20); });
    EXPECT_TRUE(provider->success());
    EXPECT_EQ(delegate.delivered().toByteArray(), "\x89PNG raw");
    // Icon id 20 must become a GET for that icon's image path at the server.
    EXPECT_TRUE(server.received().first().head.startsWith("GET /img/pl20.png HTTP/1.1"));
    queue.release(provider);
}

TEST(ProviderLifecycleTest, RequestsOfTheSmallProviders)
{
    // No server runs here; these checks only build requests.
    ServiceAddress address("https://service.example/soap/");
    PlaceIconDataProvider icon(nullptr, nullptr);
    icon.setIconId(21);
    // An icon id of 0 builds no request.
    EXPECT_EQ(icon.URL().toString(), "https://service.example/gif.htm?icId=21");
    icon.setIconId(0);
    EXPECT_FALSE(icon.request().has_value());

    DeleteObjectDataProvider deletion(nullptr, nullptr);
    deletion.requestDeleteObjectObjType("", "waste");
    // An empty object id builds no request.
    EXPECT_FALSE(deletion.request().has_value());
    deletion.requestDeleteObjectObjType("50007", "move");
    EXPECT_EQ(deletion.currentRequestKind(), SOAPRequestDataProvider::DeleteObject);
    EXPECT_EQ(deletion.resultNodeName(), "deleteObjectReturn");
    EXPECT_TRUE(deletion.request()->body.contains("<id xsi:type=\"xsd:integer\">50007</id>"));
}

TEST(ProviderLifecycleTest, FaultCodesGiveTheirTexts)
{
    // Each code maps to the key of its localized text; nullopt means the code has no text.
    const std::pair<qint64, std::optional<QString>> table[] = {
        {1, "InvalidLoginPassword"},
        {4, "InvalidLoginPassword"},
        {96, "Invalid URL"},
        {97, "No URL"},
        {0, "Synchronization failed. Error report being sent to developers."},
        {-5, "Synchronization failed. Error report being sent to developers."},
        {92, "Synchronization failed. Error report being sent to developers."},
        {93, std::nullopt},
        {95, std::nullopt},
        {98, std::nullopt},
        {188, std::nullopt},
    };
    for (const auto& [code, key] : table) {
        const auto text = SOAPRequestDataProvider::errorDescriptionByCode(code);
        // Whether a text exists must match the table before the texts themselves are compared.
        EXPECT_EQ(text.has_value(), key.has_value()) << code;
        if (key) {
            EXPECT_EQ(*text, Localized(*key)) << code;
        }
    }
}

} // namespace
