// Starting runs and logins: the demo user never runs, one run or login at a time, no run
// without the network, and a reload refused while a run is active.
#include "EngineHarness.h"

#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "support/EventLoop.h"

TEST_F(EngineTest, OnlyOneRunOrLoginAtATime)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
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
    ASSERT_TRUE(waitUntil([&] { return first->outcome.has_value() && !anna.engine().isSyncProcess(); }, 30000));
    spinEventLoop(50);
    EXPECT_EQ(first->outcome, true);
    EXPECT_FALSE(second->outcome.has_value());
    EXPECT_EQ(alerts.all().size(), 2u); // the manual start and the reload
    EXPECT_EQ(anna.records().size(), 3u); // the refused reload cleared nothing
}

TEST_F(EngineTest, NoRunWithoutTheNetwork)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const auto requests = service.log().entries().size();
    Reachability::shared().apply(QNetworkInformation::Reachability::Disconnected);
    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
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
    EXPECT_EQ(intruder.engine().userID(), 0);
    EXPECT_TRUE(intruder.records().empty());
}
