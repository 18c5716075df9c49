// The store shared by the two programs: two processes appending at once lose nothing.
#include "platform/AppGroupStore.h"
#include "support/ScratchDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int entriesPerProcess = 500;
const char* childPathVar = "LW_APPGROUP_CHILD_PATH";
const char* childTagVar = "LW_APPGROUP_CHILD_TAG";

void appendEntries(AppGroupStore& store, const QString& tag)
{
    for (int i = 0; i < entriesPerProcess; ++i) {
        ASSERT_TRUE(store.update([&](QVariantMap& all) {
            QVariantList payments = all.value("payments").toList();
            payments.append(QStringLiteral("%1-%2").arg(tag).arg(i));
            all.insert("payments", payments);
        }));
    }
}

QProcess* startChild(const QString& path, const QString& tag)
{
    auto* child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(childPathVar, path);
    env.insert(childTagVar, tag);
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AppGroupStoreChild.*"});
    return child;
}

} // namespace

// Runs only as the helper process started below.
TEST(AppGroupStoreChild, Append)
{
    const QString path = qEnvironmentVariable(childPathVar);
    if (path.isEmpty())
        GTEST_SKIP() << "helper process only";
    AppGroupStore store(path);
    appendEntries(store, qEnvironmentVariable(childTagVar));
}

TEST(AppGroupStore, TwoProcessesAppendingConcurrentlyLoseNothing)
{
    ScratchDir dir;
    const QString path = dir.file("group/group.json");
    std::unique_ptr<QProcess> a(startChild(path, "a"));
    std::unique_ptr<QProcess> b(startChild(path, "b"));
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    AppGroupStore store(path);
    const QVariantList payments = store.value("payments").toList();
    std::set<QString> unique;
    for (const QVariant& v : payments)
        unique.insert(v.toString());
    EXPECT_EQ(payments.size(), 2 * entriesPerProcess);
    EXPECT_EQ(unique.size(), static_cast<size_t>(2 * entriesPerProcess));
}

TEST(AppGroupStore, SeesWritesOfAnotherInstanceAndNeverOverwritesAnUnreadableFile)
{
    ScratchDir dir;
    const QString path = dir.file("group.json");
    AppGroupStore widget(path);
    AppGroupStore application(path);
    ASSERT_TRUE(widget.setValue("loggedUserId", 539));
    EXPECT_EQ(application.value("loggedUserId").toInt(), 539);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json");
    file.close();
    EXPECT_FALSE(application.setValue("language", "en"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not json"));
}
