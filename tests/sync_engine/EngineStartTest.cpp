// Starting runs and logins: the demo user never runs, one run or login at a time, no run
// without the network, and a reload refused while a run is active.
#include "EngineHarness.h"

#include "platform/Reachability.h"
#include "store/common/StoreEvents.h"
#include "support/EventLoop.h"
#include "sync/engine/SyncStatusDisplay.h"

TEST_F(EngineTest, OnlyOneRunOrLoginAtATime)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // Holding each revision request for 300 ms keeps the first run active, so the four calls below
    // all meet a run under way.
    service.faults().add(QStringLiteral("getCurrentRevision"), ScriptedFault::delay(300));
    auto first = std::make_shared<OutcomeDelegate>();
    anna.startSync(first);
    ASSERT_TRUE(anna.engine().isSyncProcess());

    // An automatic start is dropped silently, a manual one is told, a login hears nothing.
    auto second = std::make_shared<OutcomeDelegate>();
    anna.startSync(second);
    anna.engine().executeDisplaySynchronizationForDelegate(second);
    anna.engine().executeLoginPasswordForDelegate(annaEmail, password, second);
    anna.engine().executeReloadCurrentUserData(second);
    // Waits up to 30 s for the first run's outcome and for the engine to fall idle, so nothing of
    // that run is still queued when the results are read.
    ASSERT_TRUE(waitUntil([&] { return first->outcome.has_value() && !anna.engine().isSyncProcess(); }, 30000));
    // Gives the refused calls time to reach their delegate late, so a stray answer would show in
    // `second->outcome`.
    spinEventLoop(50);
    EXPECT_EQ(first->outcome, true);
    EXPECT_FALSE(second->outcome.has_value());
    EXPECT_EQ(alerts.all().size(), 2u); // the manual start and the reload
    EXPECT_EQ(anna.records().size(), 3u); // the refused reload cleared nothing
}

TEST_F(EngineTest, TheDemoUserNeverRuns)
{
    // The user is created with `SyncBase::demoUserId`, so the engine marks it as the demo user
    // after login; `addUser` answers 0 on failure.
    ASSERT_NE(service.addUser({SyncBase::demoUserId, "demo@example.org", password, "Demo", ids.familyId}), 0);
    EngineDevice demo(QStringLiteral("demo@example.org"), password);
    ASSERT_EQ(demo.login(), true);
    ASSERT_TRUE(demo.engine().userIsDemo());
    int started = 0;
    QObject screen;
    // Counts `startSync` signals: a demo start must not tell the screens that a run began.
    QObject::connect(&StoreEvents::shared(), &StoreEvents::startSync, &screen, [&] { ++started; });
    const size_t shown = alerts.all().size();
    // Emptying the log means any request the demo start sends shows up in the final check.
    service.log().clear();

    auto delegate = std::make_shared<OutcomeDelegate>();
    demo.startSync(delegate);
    demo.engine().executeDisplaySynchronizationForDelegate(delegate);
    spinEventLoop(50);
    EXPECT_FALSE(demo.engine().isSyncProcess());
    EXPECT_FALSE(delegate->outcome.has_value());
    EXPECT_EQ(started, 0);
    EXPECT_EQ(alerts.all().size(), shown);
    EXPECT_TRUE(service.log().entries().isEmpty());
}

TEST_F(EngineTest, NoRunWithoutTheNetwork)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // This is the request count before going offline; the last check proves the refused start sent
    // nothing.
    const auto requests = service.log().entries().size();
    Reachability::shared().apply(QNetworkInformation::Reachability::Disconnected);
    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
    // Going back online before the event loop spins shows the refused start stays refused and is
    // not retried once the network returns.
    Reachability::shared().apply(QNetworkInformation::Reachability::Online);
    spinEventLoop(50);
    EXPECT_FALSE(anna.engine().isSyncProcess());
    EXPECT_FALSE(delegate->outcome.has_value());
    EXPECT_FALSE(anna.engine().userErrorText().isEmpty());
    EXPECT_EQ(service.log().entries().size(), requests);

    ASSERT_EQ(anna.sync(), true); // the network back: the error text goes
    EXPECT_TRUE(anna.engine().userErrorText().isEmpty());
}

TEST_F(EngineTest, WrongPasswordFailsTheLoginAndKeepsNothing)
{
    EngineDevice intruder(annaEmail, QStringLiteral("wrong"));
    EXPECT_EQ(intruder.login(), false);
    EXPECT_TRUE(intruder.engine().userIsLoginError());
    // User id 0 after the failed login means no user was taken on.
    EXPECT_EQ(intruder.engine().userID(), 0);
    EXPECT_TRUE(intruder.records().empty());
}

namespace {

// Keeps the last message, colour and progress the engine reports; flashes are ignored.
class RecordingDisplay final : public SyncStatusDisplay {
public:
    void showStatusMessage(const QString& message, quint32 argb) override
    {
        messages.append(message);
        colour = argb;
    }
    void showProgress(float value) override { progress = value; }
    void flashSyncResult() override { }
    QStringList messages;
    quint32 colour = 0;
    float progress = 0;
};

} // namespace

TEST_F(EngineTest, RunShowsItsProgressAndTellsScreensOnlyWhenDataChanged)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    auto display = std::make_shared<RecordingDisplay>();
    anna.engine().setStatusDisplay(display);
    int finished = 0;
    QObject screen;
    QObject::connect(&StoreEvents::shared(), &StoreEvents::syncFinished, &screen, [&] { ++finished; });

    ASSERT_EQ(anna.sync(), true); // nothing on either side
    spinEventLoop(50);
    // A run that brings no changes from either side emits no `syncFinished`.
    EXPECT_EQ(finished, 0);
    EXPECT_FLOAT_EQ(display->progress, 1.0f);
    EXPECT_FALSE(display->messages.isEmpty());
    // The colour of the last message the run leaves on the display.
    EXPECT_EQ(display->colour, 0xff313131u);

    anna.addExpense(ids, 3.0, QStringLiteral("tea"));
    spinEventLoop(50);
    finished = 0; // the save told the screens itself
    ASSERT_EQ(anna.sync(), true);
    spinEventLoop(50);
    // The second run has the expense to upload, so it ends with exactly one `syncFinished`.
    EXPECT_EQ(finished, 1);
}
