// The store shared by the two programs: two processes appending at once lose nothing and
// always read what they wrote, a lock whose holder dies is free again, and a store that cannot
// be locked or read is reported as such and left as it is.
#include "platform/AppGroupStore.h"
#include "support/ScratchDir.h"
#include "support/UnreadableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>

namespace {

// Each of the two child processes appends this many entries, so the parent expects 1000 in all,
// every one distinct.
constexpr int entriesPerProcess = 500;
// These variables pass the store path and tag to the child processes; the child tests skip when
// theirs is unset, so they do nothing in a normal run.
const char* childPathVar = "LW_APPGROUP_CHILD_PATH";
const char* childTagVar = "LW_APPGROUP_CHILD_TAG";
const char* holderPathVar = "LW_APPGROUP_HOLDER_PATH";
// The holder prints this once it is inside update; the parent kills it only after reading it, so
// the kill lands while the lock is held.
const char* holdingMarker = "holding the store's lock";

// Each entry is appended inside update, which is handed the whole map to change; entries read
// "tag-i", such as "a-7", so they are unique across both processes. Each one must then appear in a
// fresh read, even while the other process writes.
void appendEntries(AppGroupStore& store, const QString& tag)
{
    for (int i = 0; i < entriesPerProcess; ++i) {
        const QString entry = QStringLiteral("%1-%2").arg(tag).arg(i);
        ASSERT_TRUE(store.update([&](QVariantMap& all) {
            QVariantList payments = all.value("payments").toList();
            payments.append(entry);
            all.insert("payments", payments);
        }));
        const std::optional<QVariantMap> all = store.values();
        ASSERT_TRUE(all.has_value()) << "a read while the other process writes";
        ASSERT_TRUE(all->value("payments").toList().contains(entry));
    }
}

// Starts this same test binary again, filtered to one AppGroupStoreChild test, with the given
// variables added to the inherited environment; the caller owns the returned process.
QProcess* startChild(const QString& test, const std::vector<std::pair<const char*, QString>>& variables)
{
    auto* child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AppGroupStoreChild." + test});
    return child;
}

// Returns the file's raw bytes, or an empty array when it cannot be opened, so the file can be
// compared before and after a failed call.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// These run only as the helper processes started below.
TEST(AppGroupStoreChild, Append)
{
    const QString path = qEnvironmentVariable(childPathVar);
    if (path.isEmpty())
        GTEST_SKIP() << "helper process only";
    AppGroupStore store(path);
    appendEntries(store, qEnvironmentVariable(childTagVar));
}

TEST(AppGroupStoreChild, HoldTheLockUntilKilled)
{
    const QString path = qEnvironmentVariable(holderPathVar);
    if (path.isEmpty())
        GTEST_SKIP() << "helper process only";
    // The update callback never returns: it marks an unfinished change, signals the parent and
    // sleeps, so the process is killed while holding the lock.
    AppGroupStore(path).update([](QVariantMap& all) {
        all.insert("unfinished", true);
        std::printf("%s\n", holdingMarker);
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    });
}

TEST(AppGroupStore, TwoProcessesAppendingConcurrentlyLoseNothing)
{
    ScratchDir dir;
    const QString path = dir.file("group/group.json");
    // Both children start before either is waited for, so their appends overlap.
    std::unique_ptr<QProcess> a(startChild("Append", {{childPathVar, path}, {childTagVar, "a"}}));
    std::unique_ptr<QProcess> b(startChild("Append", {{childPathVar, path}, {childTagVar, "b"}}));
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(-1));
        // On failure the child's output, with its test messages, is shown.
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    AppGroupStore store(path);
    // value_or gives an empty map if the read fails, so a failed read shows as a size mismatch
    // rather than an exception.
    const QVariantList payments = store.values().value_or(QVariantMap()).value("payments").toList();
    std::set<QString> unique;
    for (const QVariant& v : payments)
        unique.insert(v.toString());
    EXPECT_EQ(payments.size(), 2 * entriesPerProcess);
    EXPECT_EQ(unique.size(), static_cast<size_t>(2 * entriesPerProcess));
}

TEST(AppGroupStore, ALockWhoseHolderDiedIsFreeAndItsUnfinishedChangeIsNotStored)
{
    ScratchDir dir;
    const QString path = dir.file("group.json");
    AppGroupStore store(path);
    ASSERT_TRUE(store.setValue("loggedUserId", 539));
    std::unique_ptr<QProcess> holder(startChild("HoldTheLockUntilKilled", {{holderPathVar, path}}));
    QByteArray output;
    // Output may come in pieces, so it is collected until the marker appears; a failed wait means
    // the child ended before it held the lock.
    while (!output.contains(holdingMarker)) {
        ASSERT_TRUE(holder->waitForReadyRead(-1)) << "the holder ended before it held the lock";
        output += holder->readAllStandardOutput();
    }
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(-1));

    EXPECT_TRUE(store.setValue("language", "en"));
    // Only the earlier value and the new one may be stored; the killed holder's "unfinished" must
    // be absent.
    EXPECT_EQ(store.values(), (QVariantMap{{"loggedUserId", 539}, {"language", "en"}}));
}

TEST(AppGroupStore, SeesWritesOfAnotherInstance)
{
    ScratchDir dir;
    const QString path = dir.file("group.json");
    // Two instances on one path stand for the two programs; each must read what the other wrote.
    AppGroupStore widget(path);
    AppGroupStore application(path);
    // A missing file reads as an empty map, not as a failure.
    EXPECT_EQ(application.values(), QVariantMap()) << "no file yet: an empty store";
    ASSERT_TRUE(widget.setValue("loggedUserId", 539));
    EXPECT_EQ(application.values(), (QVariantMap{{"loggedUserId", 539}}));
    ASSERT_TRUE(application.removeObjectForKey("loggedUserId"));
    EXPECT_EQ(widget.values(), QVariantMap());
}

// Neither kind of failure may pass for an empty store: the other program's data would be lost
// by the next write.
TEST(AppGroupStore, AStoreThatCannotBeLockedOrReadIsReportedAndNeverOverwritten)
{
    // One pass makes the store file unreadable, the other makes the lock unusable.
    for (const bool lockUnusable : {false, true}) {
        ScratchDir dir;
        const QString path = dir.file("group.json");
        AppGroupStore store(path);
        ASSERT_TRUE(store.setValue("loggedUserId", 539));
        std::optional<UnreadableFile> unreadable;
        if (lockUnusable) {
            // A folder where the lock file goes.
            QFile::remove(path + ".lock");
            // A directory at the lock file's path is expected to make locking fail.
            QDir().mkdir(path + ".lock");
        } else {
            // The optional keeps the UnreadableFile on the store path until the end of this pass.
            unreadable.emplace(path);
        }
        const QByteArray before = contents(path);

        // Both failures must show as an empty optional and a false setValue, and the file's bytes
        // must stay as they were.
        EXPECT_FALSE(store.values().has_value()) << lockUnusable;
        EXPECT_FALSE(store.setValue("language", "en")) << lockUnusable;
        EXPECT_EQ(contents(path), before) << lockUnusable;
    }
}
