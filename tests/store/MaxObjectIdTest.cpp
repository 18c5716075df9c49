// Client ids: one counter for every entity and thread, probed against the store, unique across
// threads, across restarts of the program and across a program killed while it takes them.
#include "StoreFixture.h"

#include "platform/UserDefaults.h"
#include "store/common/MaxObjectId.h"
#include "store/entities/EntityTable.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

const char* takerDirVar = "LW_CLIENT_ID_TAKER_DIR";
const char* takenMarker = "client id ";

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

// The first id is 1; each block is stored before its first id is handed out, twice the size of the
// one before up to the largest, so a program that ends leaves at most as many ids reserved and
// unused as it handed out.
TEST_F(MaxObjectIdTest, eachBlockIsStoredBeforeItsIdsAndGrowsWithWhatWasTaken)
{
    qint64 end = 0;
    int size = 1;
    for (qint64 id = 1; id <= 3 * MaxObjectId::largestBlock; ++id) {
        ASSERT_EQ(next("Record"), id);
        if (id > end) {
            end += size;
            size = std::min(2 * size, MaxObjectId::largestBlock);
        }
        const qint64 stored = UserDefaults(defaultsPath()).integerForKey("last_client_id");
        ASSERT_EQ(stored, end) << id;
        ASSERT_LE(stored - id, id) << id;
    }
}

TEST_F(MaxObjectIdTest, aCounterResetOrMovedByAnotherWriterIsFollowed)
{
    EXPECT_EQ(next("Record"), 1);
    defaults->setValue("last_client_id", 500);
    EXPECT_EQ(next("Record"), 501);
    defaults->removeObjectForKey("last_client_id");
    EXPECT_EQ(next("Record"), 1); // the store is probed: nothing holds 1 yet
}

TEST_F(MaxObjectIdTest, theCounterWrapsAsA32BitQuantity)
{
    defaults->setValue("last_client_id", 2147483647);
    EXPECT_EQ(next("Record"), -2147483648LL);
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
    const qint64 stored = UserDefaults(defaultsPath()).integerForKey("last_client_id");
    EXPECT_GE(stored, threads * perThread);
    EXPECT_LT(stored, threads * perThread + MaxObjectId::largestBlock);
}

// Runs only as the helper process below: takes ids for ever, printing each one it was given.
TEST(MaxObjectIdChild, TakeIdsUntilKilled)
{
    const QString path = qEnvironmentVariable(takerDirVar);
    if (path.isEmpty())
        GTEST_SKIP() << "helper process only";
    auto own = StoreFile::connect(path);
    ASSERT_TRUE(own);
    UserDefaults defaults(path + QStringLiteral("/defaults.json"));
    for (;;) {
        auto id = MaxObjectId::getMaxIdObjectForName("Record", *own.value(), defaults);
        ASSERT_TRUE(id);
        std::printf("%s%lld\n", takenMarker, static_cast<long long>(id.value()));
        std::fflush(stdout);
    }
}

// Killed with SIGKILL after a chosen number of ids (inside a block, at its end, past it), each
// next run of the program hands out only ids that no earlier run gave.
TEST_F(MaxObjectIdTest, aProgramKilledWhileTakingIdsNeverRepeatsOne)
{
    QSet<qint64> seen;
    for (const int killAfter : {1, 7, 64, 133}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(takerDirVar, dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MaxObjectIdChild.TakeIdsUntilKilled"});
        QByteArray output;
        while (output.count(takenMarker) < killAfter) {
            ASSERT_TRUE(child.waitForReadyRead(-1)) << "the child ended: " << output.toStdString();
            output += child.readAllStandardOutput();
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished(-1));
        output += child.readAllStandardOutput();
        for (const QByteArray& line : output.split('\n')) {
            if (!line.startsWith(takenMarker))
                continue;
            const qint64 id = line.mid(qstrlen(takenMarker)).toLongLong();
            EXPECT_FALSE(seen.contains(id)) << "id " << id << " handed out twice";
            seen.insert(id);
        }
    }
    // And this process, which has reserved nothing yet, starts after all of them.
    defaults = std::make_unique<UserDefaults>(defaultsPath());
    const qint64 after = next("Record");
    for (const qint64 id : seen)
        EXPECT_LT(id, after);
}
