// What the widget import may still use, read from the screens' storages: hidden places,
// categories and currencies and debt categories are not offered; an offered one without a name
// still counts as offered.
#include "entry/core/DefaultFastOperationsDataSource.h"
#include "store/WriterFixture.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

namespace {

// Adds hidden and debt objects and a hidden currency beside the fixture's own, giving each rule of
// the data source a case.
class DefaultFastOperationsDataSourceTest : public WriterFixture {
protected:
    void SetUp() override
    {
        WriterFixture::SetUp();
        // The screens' lookups take the user id from this source. TearDown sets it back to 0 so
        // later tests don't inherit this one.
        UICoreDataManage::setEngineUserIdSource([] { return userId; });
        // The fixture's second object type is the categories'.
        const qint64 categoryType = EntityTable<ObjectType>::select(connection(), "ORDER BY \"pk\"").value().back().pk;
        // 103 is a shown place with an icon and 104 a hidden place. 202 is a shown category, 203 a
        // hidden one and 204 one for debts.
        addObject(103, placeTypePk, "Cash", false, false, "png");
        addObject(104, placeTypePk, "Old", true, false, {});
        addObject(202, categoryType, "Food", false, false, {});
        addObject(203, categoryType, "Gone", true, false, {});
        addObject(204, categoryType, "Debts", false, true, {});
        // A hidden currency, bound to the fixture family's pk, which is looked up by its moId.
        Currency euro;
        euro.moId = 303;
        euro.name = "EUR";
        euro.isHidden = true;
        euro.family = EntityTable<Family>::byMoId(connection(), familyId).value()->pk;
        ASSERT_STORE_OK(EntityTable<Currency>::insert(connection(), euro));
    }
    void TearDown() override
    {
        UICoreDataManage::setEngineUserIdSource([] { return qint64(0); });
        WriterFixture::TearDown();
    }

    void addObject(qint32 moId, qint64 type, const QString& name, bool hidden, bool duty, const QByteArray& icon)
    {
        MyObject object;
        object.moId = moId;
        object.objectType = type;
        object.name = name;
        object.isHidden = hidden;
        object.isForDuty = duty;
        object.iconData = icon;
        ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), object));
    }
};

TEST_F(DefaultFastOperationsDataSourceTest, OnlyWhatTheUserCanStillChooseIsOffered)
{
    UICoreDataStorage storage(dir.path(), *writer);
    UICoreDataManage places(dir.path());
    const DefaultFastOperationsDataSource offered(storage, places);

    EXPECT_EQ(offered.fastOperationsRepositoryName(103), "Cash");
    // A name that is not offered reads as a null string, which is distinct from an empty one.
    EXPECT_TRUE(offered.fastOperationsRepositoryName(104).isNull());
    EXPECT_EQ(offered.fastOperationsRepositoryIcon(103), "png");
    EXPECT_EQ(offered.fastOperationsCategoryName(202), "Food");
    EXPECT_TRUE(offered.fastOperationsCategoryName(203).isNull());
    EXPECT_TRUE(offered.fastOperationsCategoryName(204).isNull());
    EXPECT_TRUE(offered.fastOperationsCurrencyName(303).isNull());
    // 301 has no name but is offered, so it reads as empty, not null. Whether something is offered
    // is told by isNull, not isEmpty.
    EXPECT_FALSE(offered.fastOperationsCurrencyName(301).isNull()); // offered, though it has no name
    EXPECT_EQ(offered.fastOperationsCurrencyName(301), "");
    // Each default the source names is itself among the offered choices.
    EXPECT_FALSE(offered.fastOperationsCategoryName(offered.fastOperationsDefaultCategoryId()).isNull());
    EXPECT_FALSE(offered.fastOperationsRepositoryName(offered.fastOperationsDefaultRepositoryId()).isNull());
    EXPECT_FALSE(offered.fastOperationsCurrencyName(offered.fastOperationsDefaultCurrencyId()).isNull());
}

} // namespace
