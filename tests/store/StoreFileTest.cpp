// Opening the store file: a new file is created and migrated, an old one keeps its data, and a
// file we cannot trust is reported and left byte for byte as it was.
#include "store/SchemaMigrator.h"
#include "store/StoreFile.h"
#include "store/StoreSchema.h"
#include "support/ScratchDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A plain SQLite database (no WAL, so everything is in the one file) made by the given SQL.
void makeDatabase(const QString& path, const QString& sql)
{
    auto db = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db.value()->exec(sql)) << sql.toStdString();
}

class StoreFileTest : public testing::Test {
protected:
    QString path() const { return StoreFile::path(dir.path()); }

    // Opening fails with the code and leaves the file exactly as it was, with no WAL beside it.
    void expectRefusedUntouched(int code)
    {
        const QByteArray before = contents(path());
        auto opened = StoreFile::open(dir.path());
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().code, code) << opened.error().message.toStdString();
        EXPECT_EQ(contents(path()), before);
        EXPECT_FALSE(QFileInfo::exists(path() + "-wal"));
    }

    ScratchDir dir;
};

} // namespace

TEST_F(StoreFileTest, aFileThatIsNotADatabaseIsKept)
{
    write(path(), QByteArray("unsent changes, or so the user hopes").repeated(200));
    expectRefusedUntouched(StoreError::notADatabase);
}

TEST_F(StoreFileTest, aStoreFromANewerSchemaIsKept)
{
    makeDatabase(path(), QStringLiteral("CREATE TABLE future (x); INSERT INTO future VALUES (1);"
                                        "PRAGMA user_version = %1")
                             .arg(StoreSchema::currentVersion() + 1));
    expectRefusedUntouched(StoreError::newerSchema);
}

TEST_F(StoreFileTest, aDamagedStoreIsKept)
{
    makeDatabase(path(), "PRAGMA page_size = 1024; CREATE TABLE t (v TEXT);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                         "INSERT INTO t SELECT printf('row %08d', i) FROM n");
    QByteArray bytes = contents(path());
    ASSERT_GT(bytes.size(), 8 * 1024);
    bytes.replace(4 * 1024, 512, QByteArray(512, '\xA5')); // the middle of a b-tree page
    write(path(), bytes);
    const QByteArray before = contents(path());
    auto opened = StoreFile::open(dir.path());
    ASSERT_FALSE(opened);
    EXPECT_EQ(contents(path()), before);
}

TEST_F(StoreFileTest, migrationFromVersionZeroKeepsTheDataAlreadyThere)
{
    makeDatabase(path(), "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
    auto opened = StoreFile::open(dir.path());
    ASSERT_TRUE(opened) << opened.error().message.toStdString();
    SqliteConnection& db = *opened.value();
    EXPECT_EQ(SchemaMigrator::version(db).value(), StoreSchema::currentVersion());
    EXPECT_EQ(db.scalarText("SELECT text FROM notes").value(), "keep me");
    for (const QString& table : StoreSchema::entityNames())
        EXPECT_TRUE(db.scalarInteger(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table))) << table.toStdString();
    // Opening again finds it current and changes nothing.
    opened.value().reset();
    auto again = StoreFile::open(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value()->scalarText("SELECT text FROM notes").value(), "keep me");
}

TEST_F(StoreFileTest, aFailedStepRollsBackWholeAndKeepsTheLastGoodVersion)
{
    auto db = SqliteConnection::open(path(), SqliteConnection::Mode::ReadWrite);
    ASSERT_TRUE(db);
    const QStringList steps{"CREATE TABLE a (x)", "CREATE TABLE b (x); CREATE TABLE a (y)"};
    auto migrated = SchemaMigrator::migrate(*db.value(), steps);
    EXPECT_FALSE(migrated);
    EXPECT_EQ(SchemaMigrator::version(*db.value()).value(), 1);
    EXPECT_EQ(db.value()->scalarInteger("SELECT count(*) FROM sqlite_master WHERE name = 'b'").value(), 0);
}

TEST_F(StoreFileTest, furtherConnectionsNeedTheMigratedStore)
{
    EXPECT_FALSE(StoreFile::connect(dir.path()));
    makeDatabase(path(), "CREATE TABLE notes (text TEXT)");
    auto early = StoreFile::connect(dir.path());
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().code, StoreError::schemaMismatch);
    ASSERT_TRUE(StoreFile::open(dir.path()));
    EXPECT_TRUE(StoreFile::connect(dir.path()));
}
