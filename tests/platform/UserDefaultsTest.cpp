// The standard user defaults: value model, restart, atomic writes, concurrent updates, and a
// test program's own standard defaults, fresh for each run.
#include "platform/UserDefaults.h"
#include "platform/FileWriter.h"
#include "support/ScratchDir.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Writes the first half of the file in place and then "dies": what a crash midway would leave
// if the store wrote its file directly.
class DyingWriter final : public FileWriter {
public:
    // When not dying, it hands the write to the standard writer. When dying, it writes half of the
    // data to a side file next to the target and reports failure whatever that write returned. For
    // example, 10 bytes leave 5 in path + ".tmp-dead", and the target file is untouched.
    bool writeAtomically(const QString& path, const QByteArray& data) override
    {
        if (!dying)
            return FileWriter::standard().writeAtomically(path, data);
        return FileWriter::standard().writeAtomically(path + ".tmp-dead", data.left(data.size() / 2)) && false;
    }
    bool dying = false;
};

} // namespace

TEST(UserDefaults, EveryValueKindSurvivesARestart)
{
    ScratchDir dir;
    // Milliseconds and UTC, so the comparison below checks the time comes back to the millisecond.
    const QDateTime when = QDateTime::fromString("2026-03-29T02:30:00.123Z", Qt::ISODateWithMs);
    const QVariantMap settings{{"language", "ru"}, {"sync_time", 300}, {"bgSync", true}};
    {
        // This instance is destroyed at the closing brace. The second instance then sees only what
        // reached the file.
        UserDefaults defaults(dir.file("d.json"));
        defaults.setValue("Settings", settings);
        // 4999999999 is above 2147483647, the largest 32-bit int, so this checks that a 64-bit
        // value survives.
        defaults.setValue("last_client_id", qint64(4999999999));
        defaults.setValue("rate", 0.125);
        defaults.setValue("when", when);
        // Two raw bytes, one of them zero, which a text-only format could not hold as they are.
        defaults.setValue("blob", QByteArray("\x00\xff", 2));
        defaults.setValue("list", QVariantList{1, "two", false});
    }
    UserDefaults again(dir.file("d.json"));
    EXPECT_EQ(again.dictionaryForKey("Settings"), settings);
    EXPECT_EQ(again.integerForKey("last_client_id"), qint64(4999999999));
    EXPECT_DOUBLE_EQ(again.value("rate").toDouble(), 0.125);
    EXPECT_EQ(again.value("when").toDateTime(), when);
    EXPECT_EQ(again.value("blob").toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(again.value("list").toList(), (QVariantList{1, "two", false}));
    // The saved file must give no read or write access to group or others.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(dir.file("d.json")) & others);
}

TEST(UserDefaults, FailedWriteKeepsThePreviousFile)
{
    ScratchDir dir;
    DyingWriter writer;
    UserDefaults defaults(dir.file("d.json"), &writer);
    // setValue reports whether the write succeeded, so the dying write of 43 returns false.
    ASSERT_TRUE(defaults.setValue("lastUserID", 42));
    writer.dying = true;
    EXPECT_FALSE(defaults.setValue("lastUserID", 43));

    // A fresh instance reads only the file, so it must still find 42.
    UserDefaults afterCrash(dir.file("d.json"));
    EXPECT_EQ(afterCrash.integerForKey("lastUserID"), 42);
}

TEST(UserDefaults, UnreadableFileStartsEmptyAndIsNotCrash)
{
    ScratchDir dir;
    QFile file(dir.file("d.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // JSON cut off partway, which cannot be parsed.
    file.write("{\"Settings\": [trunc");
    file.close();
    UserDefaults defaults(dir.file("d.json"));
    // Loading it must give an empty store instead of failing.
    EXPECT_FALSE(defaults.contains("Settings"));
}

TEST(UserDefaults, ConcurrentUpdatesLoseNothing)
{
    ScratchDir dir;
    UserDefaults defaults(dir.file("d.json"));
    std::vector<std::thread> threads;
    // 4 threads each do 50 increments, 200 in all. A value not yet stored converts to 0, so the
    // first update stores 1. Any lost read-modify-write would leave the count below 200.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                defaults.update("counter", [](const QVariant& v) { return v.toLongLong() + 1; });
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(defaults.integerForKey("counter"), 200);
    // reload rereads the file, so 200 here shows the last write held the final count.
    defaults.reload();
    EXPECT_EQ(defaults.integerForKey("counter"), 200);
}

namespace {

const QString probeKey = QStringLiteral("storedByThisRun");

} // namespace

// Run on its own by the test below, and as one test among the others: the standard defaults of a
// run hold nothing a run stored before.
TEST(UserDefaults, AProbeRunFindsTheStandardDefaultsEmpty)
{
    // Passes only while nothing from an earlier run is in the standard defaults.
    EXPECT_FALSE(UserDefaults::standard().value(probeKey).isValid());
    UserDefaults::standard().setValue(probeKey, true);
    EXPECT_TRUE(UserDefaults::standard().value(probeKey).isValid());
}

TEST(UserDefaults, EachRunOfATestProgramHasAHomeOfItsOwnAndLeavesNothing)
{
    // Starts this same test program twice with one shared empty home. If the first run's stored
    // probe were found there, the second run would fail its first check.
    ScratchDir home;
    // As a person or CTest starts it: no home of an earlier run is handed over.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this the child would inherit this run's own test home instead of choosing its own.
    environment.remove(QString::fromLatin1(TestEnvironment::homeVariable));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
    for (int run = 1; run <= 2; ++run) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=UserDefaults.AProbeRunFindsTheStandardDefaultsEmpty")});
        // The limit is 120000 ms, two minutes.
        ASSERT_TRUE(program.waitForFinished(120000)) << "run " << run;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "run " << run;
        EXPECT_EQ(program.exitCode(), 0) << "run " << run << " found what an earlier run stored";
    }
    // Both runs must have kept their defaults outside the home they were given.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "nothing in the home the program was started with";
}
