// The checked records of a streamed reply, kept aside until the import: they come back as they
// went in, batch by batch, as often as asked (a receive pass reads them twice), and a keeping
// that failed never hands out a part; whether they were held, went to the file from the start,
// or went there once they became too many to hold.
#include "sync/protocol/records/RecordSpill.h"

#include <gtest/gtest.h>

namespace {

RecordListStream::Batch batchOf(int first, int count)
{
    RecordListStream::Batch batch;
    for (int i = first; i < first + count; ++i)
        batch.push_back({{"id", QString::number(i)}, {"comment", QStringLiteral("caf\u00e9 \U0001F600 %1").arg(i)}});
    return batch;
}

std::vector<RecordListStream::Batch> readAll(const RecordSpill& spill, bool* complete)
{
    std::vector<RecordListStream::Batch> batches;
    *complete = spill.read([&](RecordListStream::Batch& batch) {
        batches.push_back(batch);
        return true;
    });
    return batches;
}

// How many records a spill holds before it uses its file.
class RecordSpillTest : public testing::TestWithParam<qsizetype> { };

TEST_P(RecordSpillTest, RecordsComeBackAsTheyWereKeptEveryTime)
{
    RecordSpill spill(GetParam());
    const std::vector<RecordListStream::Batch> kept{batchOf(0, 500), batchOf(500, 3), {{{"sum", "-5"}}}};
    for (const auto& batch : kept)
        ASSERT_TRUE(spill.append(batch));
    ASSERT_TRUE(spill.finish());
    for (int reading = 0; reading < 2; ++reading) {
        bool complete = false;
        EXPECT_EQ(readAll(spill, &complete), kept);
        EXPECT_TRUE(complete);
    }
}

TEST_P(RecordSpillTest, NothingKeptReadsAsNoRecords)
{
    RecordSpill spill(GetParam());
    ASSERT_TRUE(spill.finish());
    bool complete = false;
    EXPECT_TRUE(readAll(spill, &complete).empty());
    EXPECT_TRUE(complete);
}

TEST_P(RecordSpillTest, ATakerThatStopsOrAKeepingThatFailedEndsTheReading)
{
    RecordSpill spill(GetParam());
    ASSERT_TRUE(spill.append(batchOf(0, 2)));
    ASSERT_TRUE(spill.append(batchOf(2, 2)));
    int taken = 0;
    EXPECT_FALSE(spill.read([&](RecordListStream::Batch&) { return ++taken < 1; }));
    EXPECT_EQ(taken, 1);

    EXPECT_FALSE(spill.append({{{"id", 7}}})); // not a text
    EXPECT_FALSE(spill.append(batchOf(4, 1)));
    EXPECT_FALSE(spill.finish());
    bool complete = true;
    EXPECT_TRUE(readAll(spill, &complete).empty());
    EXPECT_FALSE(complete);
}

// 0: the file from the first record; 501: the first 500 held, then moved to the file when the
// next batch comes; the default: all held.
INSTANTIATE_TEST_SUITE_P(Holding, RecordSpillTest, testing::Values(0, 501, RecordSpill::defaultHeldRecords));

} // namespace
