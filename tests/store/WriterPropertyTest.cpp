// Saved balances kept by the screens' writes equal a recount from the records, after a long
// random mix of record and pair writes (some of them refused) with a fixed seed.
#include "WriterFixture.h"

#include "foundation/Cents.h"
#include "foundation/Days.h"

#include <random>

namespace {

class WriterPropertyTest : public WriterFixture {
protected:
    // Takes the generator's output modulo count, so count must be above zero.
    int pick(int count) { return int(rng() % unsigned(count)); }

    RecordObject randomRecord()
    {
        static const QTime times[] = {QTime(9, 0), QTime(12, 0), QTime(23, 59, 59)};
        // pick(6) - 3 gives -3 to 2 days from noon's date, at morning, noon or the last second of
        // the day, so some records fall after today and recount leaves them out.
        const QDateTime date(noon.date().addDays(pick(6) - 3), times[pick(3)]);
        // pick(200001) - 100000 spans -100000 to 100000 cents, i.e. -1000.00 to 1000.00; a zero
        // sum is nudged to 0.01.
        RecordObject o = expense((pick(200001) - 100000) / 100.0, date);
        if (o.sum == 0.0)
            o.sum = 0.01;
        o.repository_id = 101 + pick(2);
        o.currency_id = 301 + pick(2);
        return o;
    }

    std::pair<RecordObject, RecordObject> randomPair()
    {
        RecordObject from = randomRecord();
        // The from side is negative and the to side positive; on a currency change the to sum is
        // doubled, e.g. from -12.50 in 301 gives to 25.00 in 302.
        from.sum = -std::abs(from.sum);
        RecordObject to = from;
        to.repository_id = from.repository_id == 101 ? 102 : 101;
        to.isCurrency_change = from.isCurrency_change = pick(2);
        to.currency_id = to.isCurrency_change ? (from.currency_id == 301 ? 302 : 301) : from.currency_id;
        to.sum = -from.sum * (to.isCurrency_change ? 2 : 1);
        // Returned as (to, from), the order the writer's pair calls take them in.
        return {to, from};
    }

    template <class T> T takeRandom(std::vector<T>& from)
    {
        // from must not be empty, as pick needs a count above zero.
        const size_t index = size_t(pick(int(from.size())));
        T taken = from[index];
        from.erase(from.begin() + std::ptrdiff_t(index));
        return taken;
    }

    // Every record dated strictly before the end of today, summed per place and currency.
    std::map<BalanceKey, double> recount()
    {
        std::map<BalanceKey, double> sums;
        // Only records dated before the end of today count, each by its stored difference rather
        // than the sum it was written with.
        const QDateTime cutOff = endOfDay(noon);
        for (const Record& r : records()) {
            if (r.operationDate < cutOff)
                sums[{familyId, r.accountId, r.currencyID}] += r.difference;
        }
        return sums;
    }

    // A fixed seed makes each run replay the same 2000 steps, so a failure reproduces.
    std::mt19937 rng{20261212};
};

} // namespace

TEST_F(WriterPropertyTest, savedBalancesEqualARecountAfterRandomWrites)
{
    std::vector<qint64> singles;
    std::vector<qint64> pairs;
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        // Of the 8 outcomes, 0 and 1 add a single, 2 to 6 update or remove a single or add, update
        // or remove a pair, and 7 tries the refused writes.
        switch (pick(8)) {
        case 0:
        case 1:
            singles.push_back(writer->addNewRecordByRecordObject(randomRecord()).value());
            break;
        case 2:
            if (!singles.empty()) {
                ASSERT_STORE_OK(
                    writer->updateRecordByRecordObject(singles[size_t(pick(int(singles.size())))], randomRecord()));
            }
            break;
        case 3:
            if (!singles.empty()) {
                ASSERT_STORE_OK(writer->removeRecord(takeRandom(singles)));
            }
            break;
        case 4: {
            const auto [to, from] = randomPair();
            pairs.push_back(writer->addRecordLinksByRecordToAndRecordFrom(to, from).value());
            break;
        }
        case 5:
            if (!pairs.empty()) {
                const auto [to, from] = randomPair();
                ASSERT_STORE_OK(
                    writer->updateRecordLinksByRecordToAndRecordFrom(pairs[size_t(pick(int(pairs.size())))], to, from));
            }
            break;
        case 6:
            if (!pairs.empty()) {
                const qint64 link = takeRandom(pairs);
                const RecordLinks row = EntityTable<RecordLinks>::byKey(connection(), link).value().value();
                // The pair is removed either through its link or through its record2 row; either
                // way its id is already off the pairs list.
                ASSERT_STORE_OK(pick(2) ? writer->removeRecordLinks(link) : writer->removeRecord(*row.record2));
            }
            break;
        default: { // refused writes change nothing
            RecordObject bad = randomRecord();
            bad.currency_id = 999;
            // Currency 999 is not among the fixture's currencies, so the add must fail; the pair
            // update then uses the same bad record with a valid from side.
            EXPECT_FALSE(writer->addNewRecordByRecordObject(bad));
            if (!pairs.empty()) {
                EXPECT_FALSE(writer->updateRecordLinksByRecordToAndRecordFrom(pairs.front(), bad, randomPair().second));
            }
            break;
        }
        }
    }
    // Makes sure enough records were written for the comparison to mean something.
    ASSERT_GT(records().size(), 100u);
    const auto counted = recount();
    const auto saved = balances();
    for (const auto& [key, sum] : counted)
        EXPECT_EQ(roundToCents(sum), saved.count(key) ? saved.at(key) : 0.0);
    for (const auto& [key, balance] : saved)
        EXPECT_EQ(balance, counted.count(key) ? roundToCents(counted.at(key)) : 0.0);
}
