// The SQLite wrapper: values survive the trip through bound parameters, the guards roll back
// what they do not commit, a read transaction keeps one state beside a writer, and the pragmas
// and file mode of the store are in force.
#include "StoreFixture.h"

#include "store/sqlite/SqliteTransaction.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// Every test starts with one table `t` whose column `v` has no declared type, so SQLite stores
// each bound value in its own storage class and reads it back unconverted.
class SqliteWrapperTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_STORE_OK(connection().exec("CREATE TABLE t (v)"));
    }

    // Counts rows through the fixture's own connection, so inside a read transaction on that
    // connection it sees that transaction's snapshot.
    qint64 rows() { return connection().scalarInteger("SELECT count(*) FROM t").value(); }

    void insertRow()
    {
        auto statement = connection().cached("INSERT INTO t (v) VALUES (?1)");
        ASSERT_STORE_OK(statement);
        // Index 1 matches the `?1` placeholder, because parameter numbers start at 1.
        ASSERT_STORE_OK(statement.value()->bind(1, qint64(1)).run());
    }
};

} // namespace

TEST_F(SqliteWrapperTest, valuesRoundTripThroughBoundParameters)
{
    const QString injection = QStringLiteral("x'); DROP TABLE t; --");
    // The order matters: the reads below step through these values by rowid. The null and the
    // empty QString must stay apart, and the byte array starts with a zero byte, so its length has
    // to come from the size and not from a terminator.
    const QVariant values[] = {
        QString(),    QString(""), injection, QStringLiteral("Привет"), QByteArray("\0b", 2), QVariant(qint64(-5)),
        QVariant(2.5)};
    for (const QVariant& value : values) {
        auto insert = connection().cached("INSERT INTO t (v) VALUES (?1)");
        ASSERT_STORE_OK(insert.value()->bind(1, value).run());
    }
    auto select = connection().prepare("SELECT v FROM t ORDER BY rowid");
    ASSERT_STORE_OK(select);
    SqliteStatement& s = select.value();
    ASSERT_TRUE(s.step().value());
    EXPECT_TRUE(s.textAt(0).isNull());
    ASSERT_TRUE(s.step().value());
    EXPECT_FALSE(s.textAt(0).isNull());
    EXPECT_TRUE(s.textAt(0).isEmpty());
    ASSERT_TRUE(s.step().value());
    // The quote and the `DROP TABLE` come back as plain text: bound as a parameter, the string is
    // never parsed as SQL.
    EXPECT_EQ(s.textAt(0), injection);
    ASSERT_TRUE(s.step().value());
    EXPECT_EQ(s.textAt(0), QStringLiteral("Привет"));
    ASSERT_TRUE(s.step().value());
    EXPECT_EQ(s.bytesAt(0), QByteArray("\0b", 2));
    ASSERT_TRUE(s.step().value());
    EXPECT_EQ(s.int64At(0), -5);
    ASSERT_TRUE(s.step().value());
    EXPECT_EQ(s.doubleAt(0), 2.5);
    // After the seventh row there is none left, so `step` yields false.
    EXPECT_FALSE(s.step().value());
}

TEST_F(SqliteWrapperTest, aBindToAMissingParameterFailsTheStep)
{
    auto statement = connection().prepare("INSERT INTO t (v) VALUES (?1)");
    // The statement has one parameter, so binding index 2 fails. Here that failure shows up at
    // `step`, and the count of 0 shows that the insert with the valid first bind did not run
    // either.
    auto step = statement.value().bind(1, qint64(1)).bind(2, qint64(2)).step();
    EXPECT_FALSE(step);
    EXPECT_EQ(rows(), 0);
}

TEST_F(SqliteWrapperTest, transactionsRollBackUnlessCommitted)
{
    {
        auto transaction = SqliteTransaction::begin(connection());
        ASSERT_STORE_OK(transaction);
        insertRow();
    }
    // The guard went out of scope without `commit`, so its insert was rolled back and no
    // transaction is left open.
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(connection().inTransaction());
    auto transaction = SqliteTransaction::begin(connection());
    insertRow();
    ASSERT_STORE_OK(transaction.value().commit());
    EXPECT_EQ(rows(), 1);
}

TEST_F(SqliteWrapperTest, aSavepointUndoesOnlyItsOwnChanges)
{
    auto transaction = SqliteTransaction::begin(connection());
    insertRow();
    {
        auto undoGroup = SqliteTransaction::savepoint(connection());
        ASSERT_STORE_OK(undoGroup);
        insertRow();
        insertRow();
    }
    {
        auto kept = SqliteTransaction::savepoint(connection());
        insertRow();
        ASSERT_STORE_OK(kept.value().commit());
    }
    // Committing a savepoint releases only that savepoint; the outer transaction stays open.
    EXPECT_TRUE(connection().inTransaction());
    ASSERT_STORE_OK(transaction.value().commit());
    // One row comes from before the savepoints, none from the dropped one (its two were undone)
    // and one from the committed one: 1 + 0 + 1 = 2.
    EXPECT_EQ(rows(), 2);
}

TEST_F(SqliteWrapperTest, aReadTransactionSeesOneStateAndDoesNotWaitForAWriter)
{
    auto other = StoreFile::open(dir.path());
    ASSERT_STORE_OK(other);
    SqliteConnection& writer = *other.value();
    auto writing = SqliteTransaction::begin(writer);
    ASSERT_STORE_OK(writing);
    ASSERT_STORE_OK(writer.exec("INSERT INTO t (v) VALUES (1)"));

    // The writer holds its write lock: the read neither waits for it nor sees its rows.
    auto reading = SqliteTransaction::read(connection());
    ASSERT_STORE_OK(reading);
    EXPECT_EQ(rows(), 0);
    ASSERT_STORE_OK(writing.value().commit());
    // The writer has committed, but the read still sees the snapshot it began with.
    EXPECT_EQ(rows(), 0); // still the state the read began with
    ASSERT_STORE_OK(reading.value().commit());
    EXPECT_EQ(rows(), 1);

    // A read transaction takes no write lock: another connection writes while it is open.
    auto again = SqliteTransaction::read(connection());
    EXPECT_EQ(rows(), 1);
    // The writer can begin and commit while the read is open, so the read holds no write lock.
    auto next = SqliteTransaction::begin(writer);
    ASSERT_STORE_OK(next);
    ASSERT_STORE_OK(writer.exec("INSERT INTO t (v) VALUES (2)"));
    ASSERT_STORE_OK(next.value().commit());
    ASSERT_STORE_OK(again.value().commit());
    EXPECT_EQ(rows(), 2);
}

TEST_F(SqliteWrapperTest, theStoreRunsWithItsPragmasAndOwnerOnlyFiles)
{
    EXPECT_EQ(connection().scalarText("PRAGMA journal_mode").value(), "wal");
    EXPECT_EQ(connection().scalarInteger("PRAGMA foreign_keys").value(), 1);
    // In SQLite, synchronous 2 is FULL.
    EXPECT_EQ(connection().scalarInteger("PRAGMA synchronous").value(), 2);
    // The write makes the `-wal` file exist so that its mode can be checked below.
    insertRow();
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(StoreFile::path(dir.path()) + suffix).constData(), &info), 0);
        // Only the permission bits are compared: read and write for the owner, nothing for group
        // or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix.toStdString();
    }
}
