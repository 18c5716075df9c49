// The engine's front of the screens' writer: place lists written in order, a list without
// "data" writing nothing, and places looked up by id.
#include "EngineHarness.h"

#include "foundation/GlobalState.h"
#include "store/SyncCoreDataStorage.h"
#include "sync/SyncCDFacade.h"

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

    facade.setOrUpdatePlaceList({{"list", QVariantList{QVariantMap{{"id", QString::number(ids.cash)}, {"name", "Lost"}}}}});
    EXPECT_EQ(facade.getRepositoryById(ids.cash)->object_name, "Cash");

    const QVariantMap renamed{{"id", QString::number(ids.cash)}, {"name", "Wallet"},
                              {"budget_family_id", QString::number(ids.familyId)}};
    facade.setOrUpdatePlaceList({{"data", QVariantList{renamed}}});
    EXPECT_EQ(facade.getRepositoryById(ids.cash)->object_name, "Wallet");
}
