// The screens' place lists: which places each list shows, and the own purse first.
#include "EngineStoreFixture.h"

#include "store/screens/UICoreDataManage.h"

namespace {

// Runs the screens' list queries against a store the engine fixture has filled, with the engine
// user id pointed at the fixture's user for each test.
class UICoreDataManageTest : public EngineStoreFixture {
protected:
    void SetUp() override
    {
        EngineStoreFixture::SetUp();
        // The screens read the current user through this static hook. TearDown sets it back to 0
        // so this test's user does not leak into later tests.
        UICoreDataManage::setEngineUserIdSource([] { return userId; });
    }
    void TearDown() override
    {
        UICoreDataManage::setEngineUserIdSource([] { return qint64(0); });
    }

    // Flattens a list result into its place ids in order. An empty optional counts as no ids,
    // which lets the expected vectors stay plain.
    static std::vector<qint32> ids(const StoreResult<std::optional<std::vector<MyObject>>>& list)
    {
        std::vector<qint32> result;
        for (const MyObject& place : list.value().value_or(std::vector<MyObject>{}))
            result.push_back(place.moId);
        return result;
    }

    UICoreDataManage screens{dir.path()};
};

} // namespace

TEST_F(UICoreDataManageTest, listsFollowVisibilityBalancesAndRecords)
{
    addCurrencies({1});
    const QString own = QString::number(userId);
    ASSERT_OK(ServerListApply(manager).setPlaceList({
        place(10, {{"sort", "5"}}), // zero balance, no records
        place(11, {{"sort", "1"}}), // zero balance, a record
        place(12, {{"is_hidden", "t"}}), // hidden
        place(13, {{"is_for_duty", "t"}, {"is_autohide", "t"}}), // debt, auto-hide, no balance
        place(14, {{"is_for_duty", "t"}, {"is_autohide", "t"}, {"sort", "9"}}), // debt, auto-hide, 0.01
        place(15, {{"sort", "7"}, {"rest", "0"}, {"purse_of_nuid", "1" + own.rightJustified(12, '0')}}),
    }));
    importRecords({record(60001, 0, 11, 1), record(60002, 1, 14, 1)});

    // The expected orders put the own purse 15 first in the lists where it appears. Hidden place
    // 12 is in no list, and debt place 14 is the only place for lending and borrowing.
    EXPECT_EQ(ids(screens.repositoriesForBalance()), (std::vector<qint32>{15, 10, 14, 13}));
    EXPECT_EQ(ids(screens.repositoriesForSelection()), (std::vector<qint32>{15, 11, 10, 14}));
    EXPECT_EQ(ids(screens.repositoriesForLendBorrow()), (std::vector<qint32>{14}));
}

TEST_F(UICoreDataManageTest, twoOwnPursesKeepTheSortedOrderAndNoPlacesIsNothing)
{
    // With no places at all the list answers an empty optional, not an empty vector.
    EXPECT_FALSE(screens.repositoriesForBalance().value());
    const QString ident = User::getStringIdFromInt(userId);
    ASSERT_OK(ServerListApply(manager).setPlaceList(
        {place(10, {{"sort", "2"}, {"rest", "0"}, {"purse_of_nuid", ident}}),
         place(11, {{"sort", "3"}, {"rest", "0"}, {"purse_of_nuid", ident}}), place(12, {{"sort", "1"}})}));
    // Two own purses keep their sort order, 2 before 3, and both still come before place 12 even
    // though its sort value is lower.
    EXPECT_EQ(ids(screens.repositoriesForSelection()), (std::vector<qint32>{12, 10, 11}));
    EXPECT_FALSE(screens.repositoriesForLendBorrow().value());
}
