// The standard user defaults: value model, restart, atomic writes, concurrent updates.
#include "platform/FileWriter.h"
#include "platform/UserDefaults.h"
#include "support/ScratchDir.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Writes the first half of the file in place and then "dies": what a crash midway would leave
// if the store wrote its file directly.
class DyingWriter final : public FileWriter {
public:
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
    const QDateTime when = QDateTime::fromString("2026-03-29T02:30:00.123Z", Qt::ISODateWithMs);
    const QVariantMap settings{{"language", "ru"}, {"sync_time", 300}, {"bgSync", true}};
    {
        UserDefaults defaults(dir.file("d.json"));
        defaults.setValue("Settings", settings);
        defaults.setValue("last_client_id", qint64(4999999999));
        defaults.setValue("rate", 0.125);
        defaults.setValue("when", when);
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
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(dir.file("d.json")) & others);
}

TEST(UserDefaults, FailedWriteKeepsThePreviousFile)
{
    ScratchDir dir;
    DyingWriter writer;
    UserDefaults defaults(dir.file("d.json"), &writer);
    ASSERT_TRUE(defaults.setValue("lastUserID", 42));
    writer.dying = true;
    EXPECT_FALSE(defaults.setValue("lastUserID", 43));

    UserDefaults afterCrash(dir.file("d.json"));
    EXPECT_EQ(afterCrash.integerForKey("lastUserID"), 42);
}

TEST(UserDefaults, UnreadableFileStartsEmptyAndIsNotCrash)
{
    ScratchDir dir;
    QFile file(dir.file("d.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"Settings\": [trunc");
    file.close();
    UserDefaults defaults(dir.file("d.json"));
    EXPECT_FALSE(defaults.contains("Settings"));
}

TEST(UserDefaults, ConcurrentUpdatesLoseNothing)
{
    ScratchDir dir;
    UserDefaults defaults(dir.file("d.json"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                defaults.update("counter", [](const QVariant& v) { return v.toLongLong() + 1; });
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(defaults.integerForKey("counter"), 200);
    defaults.reload();
    EXPECT_EQ(defaults.integerForKey("counter"), 200);
}
