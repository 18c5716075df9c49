// Client ids: one counter in the store for every kind of object, taken inside the write that
// inserts the object; a store that has not counted yet starts after every id it holds and after
// the user defaults' counter of earlier versions; unique across connections writing at once.
#include "StoreFixture.h"

#include "platform/UserDefaults.h"
#include "store/common/MaxObjectId.h"
#include "store/entities/EntityTable.h"
#include "store/sqlite/SqliteTransaction.h"

#include <QSet>

#include <mutex>
#include <thread>

namespace {

class MaxObjectIdTest : public StoreFixture {
protected:
    qint64 next()
    {
        auto id = MaxObjectId::nextClientId(connection(), defaults);
        EXPECT_TRUE(id) << id.error().message.toStdString();
        return id.ok() ? id.value() : -1;
    }

    // The next id in a write of its own, committed.
    qint64 nextCommitted()
    {
        auto write = SqliteTransaction::begin(connection());
        EXPECT_TRUE(write);
        const qint64 id = next();
        EXPECT_TRUE(write.value().commit());
        return id;
    }

    void exec(const QString& sql) { ASSERT_STORE_OK(connection().exec(sql)); }

    UserDefaults defaults{dir.file("defaults.json")};
};

} // namespace

TEST_F(MaxObjectIdTest, idsCountOnFromOneInTheStoreAndOnlyInAWrite)
{
    EXPECT_FALSE(MaxObjectId::nextClientId(connection(), defaults)); // not inside a write
    EXPECT_EQ(nextCommitted(), 1);
    EXPECT_EQ(nextCommitted(), 2);
    {
        auto dropped = SqliteTransaction::begin(connection());
        ASSERT_TRUE(dropped);
        EXPECT_EQ(next(), 3);
        EXPECT_EQ(next(), 4);
    } // rolled back: nothing was made with 3 and 4
    EXPECT_EQ(nextCommitted(), 3);
    EXPECT_EQ(connection().scalarInteger("SELECT \"lastId\" FROM \"ClientIdCounter\"").value(), 3);
    EXPECT_FALSE(defaults.contains(MaxObjectId::counterKey));
}

// A store that has not counted yet (new, or written by an earlier version) starts after the
// highest client id it holds, of any kind or in a change-log row whose object is gone, and after
// the defaults' counter.
TEST_F(MaxObjectIdTest, aStoreStartsCountingAfterWhatItHoldsAndTheDefaultsCounter)
{
    const struct {
        const char* name;
        const char* rows;
        QVariant counted; // the defaults' "last_client_id"
        qint64 first;
    } cases[] = {
        {"nothing", "", {}, 1},
        {"the defaults' counter", "", 41, 42},
        {"currencies past the counter", "INSERT INTO Currency (moId) VALUES (42), (43)", 41, 44},
        {"the counter past the store", "INSERT INTO Record (moId) VALUES (45)", 100, 101},
        {"each kind made here",
         "INSERT INTO Record (moId) VALUES (5); INSERT INTO MyObject (moId) VALUES (6);"
         "INSERT INTO Purchase (moId) VALUES (9); INSERT INTO SmsHistory (moId) VALUES (8)",
         {},
         10},
        {"a change-log row of an object gone", "INSERT INTO ChangeListCD (objectId) VALUES (47)", 3, 48},
        {"neither object types nor the service's ids",
         "INSERT INTO ObjectType (moId) VALUES (3); INSERT INTO Record (moId) VALUES (60000);"
         "INSERT INTO ChangeListCD (objectId) VALUES (50000)",
         {},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.counted.isValid())
            defaults.setValue(MaxObjectId::counterKey, c.counted);
        else
            defaults.removeObjectForKey(MaxObjectId::counterKey);
        auto write = SqliteTransaction::begin(connection());
        ASSERT_TRUE(write);
        if (*c.rows)
            exec(QString::fromLatin1(c.rows));
        EXPECT_EQ(next(), c.first);
        EXPECT_EQ(next(), c.first + 1);
    } // each case rolled back
}

// Once the store counts, only its counter decides: ids whose objects are gone (the service
// replaced them) are never given again, whatever the defaults say.
TEST_F(MaxObjectIdTest, aStoreThatCountsNeverGivesAnIdAgain)
{
    defaults.setValue(MaxObjectId::counterKey, 10);
    EXPECT_EQ(nextCommitted(), 11);
    defaults.removeObjectForKey(MaxObjectId::counterKey);
    EXPECT_EQ(nextCommitted(), 12);
    defaults.setValue(MaxObjectId::counterKey, 500);
    EXPECT_EQ(nextCommitted(), 13);
}

TEST_F(MaxObjectIdTest, theCounterWrapsAsA32BitQuantity)
{
    exec("INSERT INTO \"ClientIdCounter\" VALUES (1, 2147483647)");
    EXPECT_EQ(nextCommitted(), -2147483648LL);
    EXPECT_EQ(nextCommitted(), -2147483647LL);
}

TEST_F(MaxObjectIdTest, fetchingByIdFindsTheFirstRowOrNothing)
{
    exec("INSERT INTO Currency (moId) VALUES (42), (42)");
    auto found = MaxObjectId::getObjectForNameById("Currency", connection(), 42);
    ASSERT_TRUE(found.value());
    EXPECT_EQ(*found.value(), 1);
    EXPECT_FALSE(MaxObjectId::getObjectForNameById("Currency", connection(), 7).value());
    EXPECT_FALSE(MaxObjectId::getObjectForNameById("Record", connection(), 42).value());
    auto unknown = MaxObjectId::getObjectForNameById("Record\" WHERE 1; --", connection(), 42);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, StoreError::unknownEntity);
}

// Connections that each take ids in their own writes and insert a record with each, all at once:
// no id is given twice.
TEST_F(MaxObjectIdTest, idsTakenInWritesOfManyConnectionsAtOnceAreUnique)
{
    constexpr int connections = 4;
    constexpr int perConnection = 250;
    std::mutex collected;
    QSet<qint64> seen;
    std::vector<std::thread> writers;
    for (int w = 0; w < connections; ++w) {
        writers.emplace_back([&] {
            auto own = StoreFile::connect(dir.path());
            ASSERT_TRUE(own);
            SqliteConnection& db = *own.value();
            for (int i = 0; i < perConnection; ++i) {
                auto write = SqliteTransaction::begin(db);
                ASSERT_TRUE(write) << write.error().message.toStdString();
                auto id = MaxObjectId::nextClientId(db, defaults);
                ASSERT_TRUE(id);
                Record record;
                record.moId = qint32(id.value());
                ASSERT_TRUE(EntityTable<Record>::insert(db, record));
                ASSERT_TRUE(write.value().commit());
                std::lock_guard<std::mutex> hold(collected);
                seen.insert(id.value());
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(seen.size(), connections * perConnection);
    EXPECT_EQ(connection().scalarInteger("SELECT count(DISTINCT moId) FROM Record").value(),
              connections * perConnection);
}
