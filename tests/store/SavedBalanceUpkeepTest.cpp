// The saved-balance upsert: one row per (family, place, currency), rounded to cents, made on
// first use even at 0, and atomic when no transaction is open.
#include "store/common/SavedBalanceUpkeep.h"
#include "StoreFixture.h"
#include "store/entities/EntityTable.h"

TEST_F(StoreFixture, savedBalanceUpsertKeepsOneRoundedRowPerKey)
{
    const SavedBalanceUpkeep::Key key{1, 10, 100, std::nullopt, std::nullopt};
    ASSERT_STORE_OK(SavedBalanceUpkeep::add(connection(), key, -0.125)); // halves away from zero
    auto rows = EntityTable<SavedBalance>::select(connection(), "ORDER BY \"pk\"").value();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].balance, -0.13);

    ASSERT_STORE_OK(SavedBalanceUpkeep::add(connection(), key, 0.13));
    ASSERT_STORE_OK(SavedBalanceUpkeep::add(connection(), {1, 10, 101, {}, {}}, 5.0)); // other currency
    ASSERT_STORE_OK(SavedBalanceUpkeep::add(connection(), {2, 10, 100, {}, {}}, 7.0)); // other family
    rows = EntityTable<SavedBalance>::select(connection(), "ORDER BY \"pk\"").value();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].balance, 0.0); // the row stays at 0
    EXPECT_EQ(rows[0].familyID, 1);
    EXPECT_EQ(rows[0].repositiryID, 10);
    EXPECT_EQ(rows[0].currencyID, 100);
    EXPECT_EQ(rows[1].balance, 5.0);
    EXPECT_EQ(rows[2].balance, 7.0);
}
