// The totals of record lists and shopping lists: one rounding to cents after summing, so
// fractions of a cent add up and binary noise does not show.
#include "store/entities/Purchase.h"
#include "store/entities/Record.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(EntitySumsTest, RecordsAndPurchasesAreSummedThenRoundedOnce)
{
    const struct {
        std::vector<double> amounts;
        double total;
    } cases[] = {
        {{}, 0.0},
        {{0.1, 0.2}, 0.3},
        {{0.004, 0.004}, 0.01}, // each alone would round to nothing
        {{-12.5, 3.333}, -9.17},
        {{1234567.891, -0.001}, 1234567.89},
    };
    for (const auto& c : cases) {
        std::vector<Record> records;
        std::vector<Purchase> purchases;
        for (const double amount : c.amounts) {
            records.emplace_back().difference = amount;
            purchases.emplace_back().price = amount;
        }
        EXPECT_DOUBLE_EQ(sumRecordDifferences(records), c.total) << c.amounts.size();
        EXPECT_DOUBLE_EQ(sumPurchasePrices(purchases), c.total) << c.amounts.size();
    }
}

} // namespace
