// The engine's front of the screens' writer: place lists written in order, a list without
// "data" writing nothing, places looked up by id, and the engine handing it the place lists
// the service answers outside a receive pass.
#include "EngineHarness.h"

#include "foundation/GlobalState.h"
#include "store/engine/CoreDataManage.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "support/EventLoop.h"
#include "sync/engine/SyncCDFacade.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

TEST_F(EngineTest, FacadeWritesAndFindsPlaces)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    setCurrentUserIdentString(anna.engine().userIdentString());
    setCurrentFamilyId(ids.familyId);
    SyncCoreDataStorage writer(anna.directory());
    SyncCDFacade facade(writer);

    const auto cash = facade.getRepositoryById(QString::number(ids.cash));
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->object_name, "Cash");
    EXPECT_FALSE(facade.getRepositoryById(999999));
    EXPECT_FALSE(facade.getRepositoryById(QStringLiteral("not a number")));

    facade.setOrUpdatePlaceList(
        {{"list", QVariantList{QVariantMap{{"id", QString::number(ids.cash)}, {"name", "Lost"}}}}});
    EXPECT_EQ(facade.getRepositoryById(ids.cash)->object_name, "Cash");

    const QVariantMap renamed{
        {"id", QString::number(ids.cash)}, {"name", "Wallet"}, {"budget_family_id", QString::number(ids.familyId)}};
    facade.setOrUpdatePlaceList({{"data", QVariantList{renamed}}});
    EXPECT_EQ(facade.getRepositoryById(ids.cash)->object_name, "Wallet");
}

// A place list the service answers while a run waits at another stage (here the conflict
// question) goes to the facade; the run itself is not moved on by it.
TEST_F(EngineTest, APlaceListAnsweredOutsideAReceivePassIsWrittenThroughTheFacade)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    setCurrentUserIdentString(anna.engine().userIdentString());
    setCurrentFamilyId(ids.familyId);
    const StandinObject shared = serverRecords().front();
    service.withData([&](StandinData& data) {
        data.updateObject(ids.cash, {{"name", "Wallet"}});
        return data.updateObject(shared.id, {{"comment", "server side"}});
    });
    anna.updateRecord(qint32(shared.id), ids, 99.0, QStringLiteral("local side"));
    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }, 30000));

    SyncBase& engine = anna.engine();
    std::shared_ptr<SOAPRequestDataProvider> places;
    engine.dbqueue().sync([&] {
        places = std::make_shared<SOAPRequestDataProvider>(&engine.replyDispatcher(), &engine.dbqueue());
        places->requestGetPlaceList(QStringList{QString::number(ids.cash)});
        places->startConnection();
    });
    const auto placeName = [&] {
        return anna.onStore([&](CoreDataManage& store) {
            const std::optional<MyObject> place = readValue(store.existentMyObjectByID(ids.cash));
            return place ? place->name : QString();
        });
    };
    EXPECT_TRUE(waitUntil([&] { return placeName() == QLatin1String("Wallet"); }, 30000));
    EXPECT_TRUE(engine.isSyncProcess());
    EXPECT_FALSE(delegate->outcome.has_value());

    const auto question = alerts.visible().front();
    alerts.press(question, alerts.alert(question).buttons.front().title); // cancel
    ASSERT_TRUE(waitUntil([&] { return delegate->outcome.has_value() && !engine.isSyncProcess(); }, 30000));
    EXPECT_EQ(delegate->outcome, false);
    engine.dbqueue().sync([&] { places.reset(); });
}
