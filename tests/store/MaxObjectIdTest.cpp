// Client ids: one counter for every entity and thread, probed against the store, unique across
// threads and across restarts of the program.
#include "StoreFixture.h"

#include "platform/UserDefaults.h"
#include "store/entities/EntityTable.h"
#include "store/common/MaxObjectId.h"

#include <QSet>

#include <mutex>
#include <thread>

namespace {

class MaxObjectIdTest : public StoreFixture {
protected:
    qint64 next(const char* entity)
    {
        auto id = MaxObjectId::getMaxIdObjectForName(QLatin1String(entity), connection(), *defaults);
        EXPECT_TRUE(id) << id.error().message.toStdString();
        return id.ok() ? id.value() : -1;
    }

    void addCurrency(qint32 moId)
    {
        Currency currency;
        currency.moId = moId;
        ASSERT_TRUE(EntityTable<Currency>::insert(connection(), currency));
    }

    QString defaultsPath() const { return dir.file("defaults.json"); }

    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(defaultsPath());
};

} // namespace

TEST_F(MaxObjectIdTest, theFirstIdIsOneAndIsStored)
{
    EXPECT_EQ(next("Record"), 1);
    EXPECT_EQ(UserDefaults(defaultsPath()).integerForKey("last_client_id"), 1);
}

TEST_F(MaxObjectIdTest, idsTakenInTheStoreAreSkippedForTheSameEntityOnly)
{
    defaults->setValue("last_client_id", 41);
    addCurrency(42);
    addCurrency(43);
    Record record;
    record.moId = 45;
    ASSERT_TRUE(EntityTable<Record>::insert(connection(), record));
    EXPECT_EQ(next("Currency"), 44);
    EXPECT_EQ(defaults->integerForKey("last_client_id"), 44);
    EXPECT_EQ(next("Record"), 46); // after the currency's, and past its own taken 45
    EXPECT_EQ(next("Purchase"), 47);
}

TEST_F(MaxObjectIdTest, anUnknownEntityIsRefusedAndLeavesTheCounter)
{
    auto id = MaxObjectId::getMaxIdObjectForName("Record\" WHERE 1; --", connection(), *defaults);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().code, StoreError::unknownEntity);
    EXPECT_FALSE(defaults->contains("last_client_id"));
}

TEST_F(MaxObjectIdTest, fetchingByIdFindsTheFirstRowOrNothing)
{
    addCurrency(42);
    addCurrency(42);
    auto found = MaxObjectId::getObjectForNameById("Currency", connection(), 42);
    ASSERT_TRUE(found.value());
    EXPECT_EQ(*found.value(), 1);
    EXPECT_FALSE(MaxObjectId::getObjectForNameById("Currency", connection(), 7).value());
    EXPECT_FALSE(MaxObjectId::getObjectForNameById("Record", connection(), 42).value());
}

TEST_F(MaxObjectIdTest, idsAreUniqueAcrossThreadsAndRestarts)
{
    constexpr int threads = 8;
    constexpr int perThread = 1000;
    constexpr int rounds = 4; // a restart between rounds: the defaults are read from the file again
    std::mutex collected;
    QSet<qint64> seen;
    int duplicates = 0;
    for (int round = 0; round < rounds; ++round) {
        defaults = std::make_unique<UserDefaults>(defaultsPath());
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                // Each thread has its own connection, as each queue does.
                auto own = StoreFile::connect(dir.path());
                ASSERT_TRUE(own);
                for (int i = 0; i < perThread / rounds; ++i) {
                    const char* entity = t % 2 ? "Record" : "Purchase";
                    auto id = MaxObjectId::getMaxIdObjectForName(entity, *own.value(), *defaults);
                    ASSERT_TRUE(id);
                    std::lock_guard<std::mutex> hold(collected);
                    duplicates += seen.contains(id.value()) ? 1 : 0;
                    seen.insert(id.value());
                }
            });
        }
        for (auto& worker : workers)
            worker.join();
    }
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(seen.size(), threads * perThread);
    EXPECT_EQ(UserDefaults(defaultsPath()).integerForKey("last_client_id"), threads * perThread);
}
