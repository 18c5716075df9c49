// The SMS import settings' questions answered from the engine's store.
#include "smsimport/core/StoreSmsSettingsCatalog.h"
#include "store/EngineStoreFixture.h"

namespace {

class StoreSmsSettingsCatalogTest : public EngineStoreFixture {
protected:
    static QVariantMap object(qint32 id, const QVariantMap& extra = {})
    {
        QVariantMap d{{"id", QString::number(id)}, {"budget_family_id", "5"}, {"is_hidden", "f"}, {"parent_id", "-1"}};
        d.insert(extra);
        return d;
    }

    StoreSmsSettingsCatalog catalog{manager};
};

} // namespace

TEST_F(StoreSmsSettingsCatalogTest, onlyVisibleObjectsOfTheFamilyCount)
{
    EXPECT_TRUE(catalog.visiblePlaces().isEmpty());
    EXPECT_FALSE(catalog.anyVisibleCategory());
    ServerListApply lists(manager);
    ASSERT_OK(lists.setPlaceList({object(10), object(11, {{"is_hidden", "t"}}), object(12, {{"is_for_duty", "t"}})}));
    ASSERT_OK(lists.setCategoryList({object(-1), object(20, {{"is_hidden", "t"}}), object(21)}));
    ASSERT_OK(lists.setSourceList({object(30, {{"is_hidden", "t"}})}));

    EXPECT_EQ(catalog.visiblePlaces(), (QList<qint64>{10}));
    EXPECT_TRUE(catalog.isVisiblePlace(12)); // a debt place is visible, just not offered
    EXPECT_FALSE(catalog.isVisiblePlace(11));
    EXPECT_FALSE(catalog.isVisiblePlace(21)); // a category is no place
    EXPECT_FALSE(catalog.isVisibleCategory(20));
    EXPECT_EQ(catalog.anyVisibleCategory(), 21); // not the debt category
    EXPECT_FALSE(catalog.isVisibleSource(30));
    EXPECT_FALSE(catalog.anyVisibleSource());
}
