// Opening the store file: a new file is created, marked as ours and migrated, an old one keeps
// its data (also when two starts open it at once), a store another program holds busy is waited
// for, and a file we cannot trust or cannot write is reported and left byte for byte as it was.
#include "store/sqlite/StoreFile.h"
#include "store/sqlite/SchemaMigrator.h"
#include "store/sqlite/StoreSchema.h"
#include "support/ScratchDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <latch>
#include <ostream>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray fingerprint(const QString& path)
{
    return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex();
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

// A store as a program without the mark left it: our schema up to the version, one family in it.
void makeUnmarkedStore(const QString& path, int version)
{
    auto db = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db.value()->configure());
    ASSERT_TRUE(SchemaMigrator::migrate(*db.value(), StoreSchema::steps().mid(0, version)));
    ASSERT_TRUE(db.value()->exec("INSERT INTO Family (moId, name) VALUES (1, 'keep me')"));
}

// A store of ours as an earlier version left it: marked when that version had the mark.
void makeEarlierStore(const QString& path, int version)
{
    makeUnmarkedStore(path, version);
    if (version <= StoreSchema::lastUnmarkedVersion)
        return;
    auto db = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db.value()->exec(QStringLiteral("PRAGMA application_id = %1").arg(StoreSchema::applicationId)));
}

QString allSteps()
{
    return StoreSchema::steps().join(QLatin1Char(';'));
}

qint64 markOf(SqliteConnection& db)
{
    return db.scalarInteger("PRAGMA application_id").value();
}

// Stands in for SQLite's own file system while it lives and runs `step` once, when the next
// read-only connection opens its database: the moment at which another program, or another start
// of this one, may open the store while it is being looked at.
class OnReadOnlyOpen {
public:
    explicit OnReadOnlyOpen(std::function<void()> step)
        : base_(sqlite3_vfs_find(nullptr))
        , vfs_(*base_)
        , step_(std::move(step))
    {
        active = this;
        vfs_.zName = "on-read-only-open";
        vfs_.xOpen = open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~OnReadOnlyOpen()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        active = nullptr;
    }
    OnReadOnlyOpen(const OnReadOnlyOpen&) = delete;
    OnReadOnlyOpen& operator=(const OnReadOnlyOpen&) = delete;

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READONLY) && active->step_)
            std::exchange(active->step_, {})();
        return active->base_->xOpen(active->base_, name, file, flags, outFlags);
    }

    static inline OnReadOnlyOpen* active = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    std::function<void()> step_;
};

class StoreFileTest : public testing::Test {
protected:
    QString path() const { return StoreFile::path(dir.path()); }

    // Opening, and connecting as a further connection, each fail (opening with the code and a
    // message that names the file and says why) and leave the file exactly as it was, with no
    // journal beside it.
    void expectRefusedUntouched(int code, const char* says)
    {
        const QByteArray before = fingerprint(path());
        auto opened = StoreFile::open(dir.path());
        ASSERT_FALSE(opened);
        const QString message = opened.error().message;
        EXPECT_EQ(opened.error().code, code) << message.toStdString();
        EXPECT_TRUE(message.contains(path()) && message.contains(QLatin1String(says))) << message.toStdString();
        expectUntouched(before, "opening");
        EXPECT_FALSE(StoreFile::connect(dir.path()));
        expectUntouched(before, "connecting");
    }

    void expectUntouched(const QByteArray& before, const char* after)
    {
        SCOPED_TRACE(after);
        EXPECT_EQ(fingerprint(path()), before);
        for (const char* journal : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(path() + journal)) << journal;
    }

    ScratchDir dir;
};

struct RefusedFile {
    const char* name;
    std::function<void(const QString& path)> make;
    QFile::Permissions fileMode; // none: as made
    QFile::Permissions folderMode;
    int code;
    const char* says;
};

const QFile::Permissions readOnlyMode = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions readOnlyFolderMode = readOnlyMode | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

void makeOurStore(const QString& path)
{
    ASSERT_TRUE(StoreFile::open(QFileInfo(path).absolutePath()));
}

const RefusedFile refusedFiles[] = {
    {"foreignTablesAtVersionZero",
     [](const QString& path) { makeDatabase(path, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')"); },
     {},
     {},
     StoreError::foreignFile,
     "another program"},
    {"foreignTablesAtOurVersion",
     [](const QString& path) {
         makeDatabase(path,
                      QStringLiteral("CREATE TABLE Record (amount REAL); INSERT INTO Record VALUES (1);"
                                     "PRAGMA user_version = %1")
                          .arg(StoreSchema::currentVersion()));
     },
     {},
     {},
     StoreError::foreignFile,
     "another program"},
    {"foreignMarkOverOurSchema",
     [](const QString& path) {
         makeDatabase(path,
                      allSteps() +
                          QStringLiteral(";PRAGMA user_version = %1; PRAGMA application_id = 42")
                              .arg(StoreSchema::currentVersion()));
     },
     {},
     {},
     StoreError::foreignFile,
     "another program"},
    {"foreignMarkOnAnEmptyDatabase",
     [](const QString& path) { makeDatabase(path, "PRAGMA application_id = 42"); },
     {},
     {},
     StoreError::foreignFile,
     "another program"},
    {"ourMarkOverForeignTables",
     [](const QString& path) {
         makeDatabase(path,
                      QStringLiteral("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x');"
                                     "PRAGMA user_version = %1; PRAGMA application_id = %2")
                          .arg(StoreSchema::currentVersion())
                          .arg(StoreSchema::applicationId));
     },
     {},
     {},
     StoreError::foreignFile,
     "another program"},
    {"ourMarkOverPartOfOurSchema",
     [](const QString& path) {
         makeDatabase(path,
                      StoreSchema::steps().first() +
                          QStringLiteral(";PRAGMA user_version = %1; PRAGMA application_id = %2")
                              .arg(StoreSchema::currentVersion())
                              .arg(StoreSchema::applicationId));
     },
     {},
     {},
     StoreError::foreignFile,
     "another program"},
    {"foreignTablesInWalMode",
     [](const QString& path) {
         makeDatabase(path,
                      "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')");
     },
     {},
     {},
     StoreError::foreignFile,
     "another program"},
    {"ourStoreOfANewerSchemaInWalMode",
     [](const QString& path) {
         makeOurStore(path);
         makeDatabase(path, QStringLiteral("PRAGMA user_version = %1").arg(StoreSchema::currentVersion() + 1));
     },
     {},
     {},
     StoreError::newerSchema,
     "newer version"},
    {"notADatabase",
     [](const QString& path) { write(path, QByteArray("unsent changes, or so the user hopes").repeated(200)); },
     {},
     {},
     StoreError::notADatabase,
     "not a database"},
    {"readOnlyStore", makeOurStore, readOnlyMode, {}, StoreError::readOnly, "the file is read-only"},
    {"storeInAReadOnlyFolder", makeOurStore, {}, readOnlyFolderMode, StoreError::readOnly, "its folder is read-only"},
};

void PrintTo(const RefusedFile& row, std::ostream* out)
{
    *out << row.name;
}

class RefusedFileTest : public StoreFileTest, public testing::WithParamInterface<RefusedFile> { };

} // namespace

TEST_P(RefusedFileTest, isRefusedAndLeftUntouched)
{
    const RefusedFile& refused = GetParam();
    refused.make(path());
    const QFile::Permissions fileMode = QFile::permissions(path());
    const QFile::Permissions folderMode = QFile::permissions(dir.path());
    if (refused.fileMode) {
        ASSERT_TRUE(QFile::setPermissions(path(), refused.fileMode));
    }
    if (refused.folderMode) {
        ASSERT_TRUE(QFile::setPermissions(dir.path(), refused.folderMode));
    }

    expectRefusedUntouched(refused.code, refused.says);

    ASSERT_TRUE(QFile::setPermissions(dir.path(), folderMode));
    ASSERT_TRUE(QFile::setPermissions(path(), fileMode));
}

INSTANTIATE_TEST_SUITE_P(StoreFile, RefusedFileTest, testing::ValuesIn(refusedFiles),
                         [](const testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.name); });

TEST_F(StoreFileTest, aNewStoreIsMarkedAsOurs)
{
    // No file yet, an empty file and a database without any schema are all new stores.
    const std::function<void(const QString&)> blanks[] = {
        [](const QString&) {},
        [](const QString& path) { write(path, {}); },
        [](const QString& path) { makeDatabase(path, "CREATE TABLE scratch (x); DROP TABLE scratch"); },
    };
    for (const auto& make : blanks) {
        QFile::remove(path());
        make(path());
        auto opened = StoreFile::open(dir.path());
        ASSERT_TRUE(opened) << opened.error().message.toStdString();
        EXPECT_EQ(markOf(*opened.value()), StoreSchema::applicationId);
        EXPECT_EQ(SchemaMigrator::version(*opened.value()).value(), StoreSchema::currentVersion());
    }
}

TEST_F(StoreFileTest, aStoreFromBeforeTheMarkIsMarkedMigratedAndKeepsItsData)
{
    for (int version = 1; version <= StoreSchema::lastUnmarkedVersion; ++version) {
        SCOPED_TRACE(version);
        QFile::remove(path());
        makeUnmarkedStore(path(), version);
        auto opened = StoreFile::open(dir.path());
        ASSERT_TRUE(opened) << opened.error().message.toStdString();
        SqliteConnection& db = *opened.value();
        EXPECT_EQ(markOf(db), StoreSchema::applicationId);
        EXPECT_EQ(SchemaMigrator::version(db).value(), StoreSchema::currentVersion());
        EXPECT_EQ(db.scalarText("SELECT name FROM Family").value(), "keep me");
        // Opening again finds it current and ours.
        opened.value().reset();
        auto again = StoreFile::open(dir.path());
        ASSERT_TRUE(again);
        EXPECT_EQ(again.value()->scalarText("SELECT name FROM Family").value(), "keep me");
    }
}

// Each step after the mark, taken by a store of ours one version behind: what the step adds is
// there afterwards, and the store keeps its data.
TEST_F(StoreFileTest, aStoreOneStepBehindTakesTheStepAndKeepsItsData)
{
    const struct {
        int from;
        const char* added; // 1 once the step is taken, 0 before
    } steps[] = {
        {2, "SELECT count(*) FROM pragma_table_info('ChangeListCD') WHERE name = 'sentAddition'"},
        {3,
         "SELECT count(*) = 2 FROM pragma_table_info('SettledWidgetPayment')"
         " WHERE pk > 0 AND name IN ('user', 'fingerprint')"},
        {4, "SELECT count(*) FROM pragma_table_info('ChangeListCD') WHERE name = 'sentChange'"},
        {5,
         "SELECT count(*) = 3 FROM pragma_table_info('AnsweredChange')"
         " WHERE pk > 0 AND name IN ('userId', 'objectTypeId', 'objectId')"},
        {6, "SELECT count(*) FROM pragma_table_info('ChangeListCD') WHERE name = 'settlingRead'"},
        {7,
         "SELECT count(*) = 2 FROM sqlite_master WHERE type = 'table'"
         " AND name IN ('SettlingReadObject', 'DeletedOnService')"},
        {8, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'ClientIdCounter'"},
    };
    ASSERT_EQ(std::size(steps), size_t(StoreSchema::currentVersion() - StoreSchema::lastUnmarkedVersion));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.from);
        QFile::remove(path());
        makeEarlierStore(path(), step.from);
        {
            auto db = SqliteConnection::open(path(), SqliteConnection::Mode::ReadWrite);
            ASSERT_TRUE(db);
            ASSERT_EQ(db.value()->scalarInteger(QLatin1String(step.added)).value(), 0);
        }
        auto opened = StoreFile::open(dir.path());
        ASSERT_TRUE(opened) << opened.error().message.toStdString();
        SqliteConnection& db = *opened.value();
        EXPECT_EQ(SchemaMigrator::version(db).value(), StoreSchema::currentVersion());
        EXPECT_EQ(db.scalarInteger(QLatin1String(step.added)).value(), 1);
        EXPECT_EQ(db.scalarText("SELECT name FROM Family").value(), "keep me");
    }
}

// Two starts open one store of an earlier version at the same moment, each on its own
// connection: whichever takes a step first, the other finds it taken; both open the store, which
// ends at the current version with its data.
TEST_F(StoreFileTest, twoOpensOfAnEarlierStoreAtOnceBothTakeIt)
{
    constexpr int rounds = 5;
    for (int version = 1; version < StoreSchema::currentVersion(); ++version) {
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(testing::Message() << "schema " << version << ", round " << round);
            QFile::remove(path());
            QFile::remove(path() + "-wal");
            QFile::remove(path() + "-shm");
            makeEarlierStore(path(), version);
            StoreResult<std::unique_ptr<SqliteConnection>> opened[2] = {StoreError{}, StoreError{}};
            std::latch ready(2);
            const auto open = [&](int start) {
                ready.arrive_and_wait();
                opened[start] = StoreFile::open(dir.path());
            };
            std::thread other(open, 1);
            open(0);
            other.join();
            for (auto& one : opened) {
                ASSERT_TRUE(one) << one.error().message.toStdString();
                EXPECT_EQ(SchemaMigrator::version(*one.value()).value(), StoreSchema::currentVersion());
                EXPECT_EQ(one.value()->scalarText("SELECT name FROM Family").value(), "keep me");
            }
        }
    }
}

// Another program holds the store busy (here: its only connection, which keeps the file locked
// until it closes and folds its log back) while the store is opened: the opening waits for it,
// as the store's own connections do, instead of refusing the store.
TEST_F(StoreFileTest, aStoreBusyInAnotherProgramIsWaitedFor)
{
    const struct {
        const char* name;
        std::function<StoreResult<std::unique_ptr<SqliteConnection>>(const QString&)> open;
    } openings[] = {{"the first connection", &StoreFile::open}, {"a further connection", &StoreFile::connect}};
    makeOurStore(path());
    int written = 0;
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.name);
        auto holder = SqliteConnection::open(path(), SqliteConnection::Mode::ReadWrite);
        ASSERT_TRUE(holder);
        ASSERT_TRUE(holder.value()->exec("PRAGMA locking_mode = EXCLUSIVE"));
        ASSERT_TRUE(holder.value()->exec(
            QStringLiteral("INSERT INTO Family (moId, name) VALUES (%1, 'meanwhile')").arg(++written)));
        // It ends a little later, while the store is being opened here.
        std::thread closing([connection = std::move(holder).value()]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            connection.reset();
        });
        auto opened = opening.open(dir.path());
        closing.join();
        ASSERT_TRUE(opened) << opened.error().message.toStdString();
        EXPECT_EQ(opened.value()->scalarInteger("SELECT count(*) FROM Family").value(), written);
    }
}

TEST_F(StoreFileTest, aStoreFromANewerSchemaIsKept)
{
    makeDatabase(path(),
                 QStringLiteral("CREATE TABLE future (x); INSERT INTO future VALUES (1);"
                                "PRAGMA user_version = %1; PRAGMA application_id = %2")
                     .arg(StoreSchema::currentVersion() + 1)
                     .arg(StoreSchema::applicationId));
    expectRefusedUntouched(StoreError::newerSchema, "newer version");
}

TEST_F(StoreFileTest, aDamagedStoreIsKept)
{
    makeDatabase(path(),
                 "PRAGMA page_size = 1024; CREATE TABLE t (v TEXT);"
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
    makeUnmarkedStore(path(), 1);
    auto early = StoreFile::connect(dir.path());
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().code, StoreError::schemaMismatch);
    ASSERT_TRUE(StoreFile::open(dir.path()));
    EXPECT_TRUE(StoreFile::connect(dir.path()));
}

// Another connection opens the file while it is looked at, before it is opened (a second start
// with other settings, a tool) and reads from it, which puts a log and an index beside it. Whether
// the file is taken or refused, they stay its own: what it writes afterwards reaches every later
// connection, and the file.
TEST_F(StoreFileTest, aConnectionOpenedDuringTheLookKeepsItsLog)
{
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
        bool taken;
        const char* write;
        const char* read;
    } cases[] = {
        {"our store", makeOurStore, true, "INSERT INTO Family (moId, name) VALUES (1, 'meanwhile')",
         "SELECT count(*) FROM Family"},
        {"a file of another program",
         [](const QString& path) { makeDatabase(path, "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT)"); },
         false, "INSERT INTO notes VALUES ('meanwhile')", "SELECT count(*) FROM notes"},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        // What a connection finds written; -1 when it cannot read the file.
        const auto written = [&](SqliteConnection& db) {
            auto rows = db.scalarInteger(QLatin1String(file.read));
            return rows ? rows.value() : -1;
        };
        QFile::remove(path());
        file.make(path());
        ASSERT_FALSE(QFileInfo::exists(path() + "-wal"));
        std::unique_ptr<SqliteConnection> other;
        StoreResult<std::unique_ptr<SqliteConnection>> opened = StoreError{};
        {
            OnReadOnlyOpen meanwhile([&] {
                auto connection = SqliteConnection::open(path(), SqliteConnection::Mode::ReadWrite);
                ASSERT_TRUE(connection);
                other = std::move(connection).value();
                ASSERT_TRUE(other->scalarInteger(QLatin1String(file.read)));
            });
            opened = StoreFile::open(dir.path());
        }
        ASSERT_TRUE(other);
        ASSERT_EQ(bool(opened), file.taken);
        ASSERT_TRUE(other->exec(QLatin1String(file.write)));

        // A later connection sees the write; this process's own, when the file was taken.
        auto later = file.taken ? std::move(opened) : SqliteConnection::open(path(), SqliteConnection::Mode::ReadWrite);
        ASSERT_TRUE(later);
        EXPECT_EQ(written(*later.value()), 1);
        // The other connection closes first: its log is folded into the file by the last to close.
        other.reset();
        later = StoreError{};
        auto reopened = SqliteConnection::open(path(), SqliteConnection::Mode::ReadOnly);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(written(*reopened.value()), 1);
        auto check = reopened.value()->scalarText("PRAGMA quick_check");
        ASSERT_TRUE(check);
        EXPECT_EQ(check.value(), "ok");
    }
}
