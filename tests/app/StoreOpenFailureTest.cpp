// A store file that cannot be opened at start is reported and left exactly as it was: it may
// hold changes that were never sent, or belong to another program, so the program never
// replaces it, adds to it or switches its journal.
#include "platform/Localization.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreFile.h"
#include "store/sqlite/StoreSchema.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// One row per kind of store the program must refuse. make builds that store inside the given
// folder before the program starts. says is English text that must appear on the program's
// standard error. reason goes through Localized, so the translated reason must appear there as
// well.
struct UnopenableStore {
    const char* name;
    std::function<void(const QString& storeDir)> make;
    const char* says;
    const char* reason; // its key in the localisation tables
};

// Hashes the whole file with SHA-256, so a change to any byte shows up. It uses EXPECT rather than
// ASSERT because ASSERT can only be used in functions that return void.
QByteArray fingerprint(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

const UnopenableStore unopenableStores[] = {
    {"notADatabase",
     [](const QString& storeDir) {
         QFile store(StoreFile::path(storeDir));
         ASSERT_TRUE(store.open(QIODevice::WriteOnly));
         store.write("not a database, but maybe someone's only copy");
     },
     "is not a database", "StoreNotADatabase"},
    {"anotherProgramsDatabase",
     [](const QString& storeDir) {
         // A real SQLite file whose user_version equals the current schema version but whose
         // tables are not the store's, so a version check alone would accept it.
         auto db = SqliteConnection::open(StoreFile::path(storeDir), SqliteConnection::Mode::ReadWrite);
         ASSERT_TRUE(db);
         ASSERT_TRUE(db.value()->exec(QStringLiteral("CREATE TABLE Record (amount REAL); PRAGMA user_version = %1")
                                          .arg(StoreSchema::currentVersion())));
     },
     "belongs to another program", "StoreForeignFile"},
    {"anotherProgramsDatabaseWithOurMark",
     [](const QString& storeDir) {
         // Carries the store's application_id yet holds only a notes table, so the mark alone must
         // not make it acceptable.
         auto db = SqliteConnection::open(StoreFile::path(storeDir), SqliteConnection::Mode::ReadWrite);
         ASSERT_TRUE(db);
         ASSERT_TRUE(db.value()->exec(QStringLiteral("CREATE TABLE notes (text TEXT); PRAGMA application_id = %1")
                                          .arg(StoreSchema::applicationId)));
     },
     "belongs to another program", "StoreForeignFile"},
    {"storeInAReadOnlyFolder",
     [](const QString& storeDir) {
         // A valid store is created first, then the folder keeps only owner read and execute.
         // Opening for writing fails even though the file itself is sound.
         ASSERT_TRUE(StoreFile::open(storeDir));
         ASSERT_TRUE(QFile::setPermissions(storeDir, QFile::ReadOwner | QFile::ExeOwner));
     },
     "its folder is read-only", "StoreReadOnly"},
};

// Lets gtest print a row by its name in failure messages instead of dumping its bytes.
void PrintTo(const UnopenableStore& row, std::ostream* out)
{
    *out << row.name;
}

class StoreOpenFailure : public testing::TestWithParam<UnopenableStore> { };

} // namespace

TEST_P(StoreOpenFailure, isReportedAndKept)
{
    ScratchDir home;
    const QString storeDir = home.file("data/ledgerwick");
    ASSERT_TRUE(QDir().mkpath(storeDir));
    GetParam().make(storeDir);
    const QString storePath = StoreFile::path(storeDir);
    // Taken before the program runs and compared after it stops. Because the hash covers the
    // bytes, even a rewrite of the same size is caught.
    const QByteArray before = fingerprint(storePath);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen Qt platform lets the window open without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(LEDGERWICK_BINARY, {"--config-dir", home.file("config"), "--data-dir", home.file("data")});
    QByteArray output;
    // readAllStandardError returns only bytes not read yet, so output accumulates across polls.
    // The phrase is then found even when it arrives split across two reads.
    EXPECT_TRUE(waitUntil(
        [&] {
            output += program.readAllStandardError();
            return output.contains("the store cannot be opened");
        },
        30000))
        << output.constData();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    // Picks up what was written between the last poll and exit, which may include the says and
    // reason lines checked next.
    output += program.readAllStandardError();

    EXPECT_TRUE(output.contains(GetParam().says)) << output.constData();
    // What the window's alert says too: why, in the user's language.
    EXPECT_TRUE(output.contains(Localized(QLatin1String(GetParam().reason)).toUtf8())) << output.constData();
    EXPECT_EQ(fingerprint(storePath), before);
    // SQLite creates these files beside a database it opens in WAL mode, so their absence shows
    // the journal was not switched.
    for (const char* companion : {"-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(storePath + companion)) << companion;
    // Gives back the write permission the read-only row took away; it runs the same for every row.
    ASSERT_TRUE(QFile::setPermissions(storeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Names each instance after its row. gtest accepts only letters, digits and underscores in these
// names, and the row names keep to that.
INSTANTIATE_TEST_SUITE_P(App, StoreOpenFailure, testing::ValuesIn(unopenableStores),
                         [](const testing::TestParamInfo<UnopenableStore>& info) {
                             return std::string(info.param.name);
                         });
