// The error-report store keeps the newest 10 reports and loses none to concurrent savers.
#include "foundation/settings/BWQuincyManager.h"
#include "foundation/GlobalState.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class BWQuincyManagerTest : public testing::Test {
protected:
    // The manager is one shared instance for the whole process, so emptying it here keeps reports
    // left by an earlier test from counting toward the limit of ten or changing which ones
    // survive.
    void SetUp() override { manager.removeArrayCrashReporter(); }

    BWQuincyManager& manager = BWQuincyManager::sharedQuincyManager();
};

// Reads each entry's "Subject" as text, in stored order; an entry that is not a map reads as an
// empty map and yields an empty string.
QStringList subjects(const QVariantList& reports)
{
    QStringList result;
    for (const QVariant& report : reports)
        result.append(report.toMap().value(QStringLiteral("Subject")).toString());
    return result;
}

TEST_F(BWQuincyManagerTest, KeepsTheTenNewestOldestFirst)
{
    // Twelve reports saved as "1" to "12": keeping the newest ten drops "1" and "2" and leaves "3"
    // to "12" in the order they were saved.
    for (int i = 1; i <= 12; ++i)
        manager.saveCrashReportAndErrorInfo(
            BWQuincyManager::reportWithSubjectBody(QString::number(i), QStringLiteral("b")));
    // If the empty map were stored, it would push "3" out of the list and leave an empty subject
    // at the end.
    manager.saveCrashReportAndErrorInfo(QVariantMap()); // ignored
    EXPECT_EQ(subjects(manager.getArrayCrashReports()),
              (QStringList{"3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
}

TEST_F(BWQuincyManagerTest, ConcurrentSaversLoseNothing)
{
    auto saver = [this](const QString& who) {
        for (int i = 0; i < 5; ++i)
            manager.saveCrashReportAndErrorInfo(BWQuincyManager::reportWithSubjectBody(who, QString()));
    };
    // Both threads save five reports at the same time; a save that read the list and wrote it back
    // over the other thread's addition would leave one count below five. Ten reports in all stay
    // within the limit, so none is dropped for being old.
    std::thread engine(saver, QStringLiteral("engine"));
    saver(QStringLiteral("main"));
    engine.join();
    const QStringList saved = subjects(manager.getArrayCrashReports());
    EXPECT_EQ(saved.count(QStringLiteral("engine")), 5);
    EXPECT_EQ(saved.count(QStringLiteral("main")), 5);
}

TEST_F(BWQuincyManagerTest, ReportCarriesTheCurrentUser)
{
    initGlobalState();
    QVariantMap report = BWQuincyManager::reportWithSubjectBody(QStringLiteral("S"), QStringLiteral("B"));
    // Before any user is set, the report holds neither identity key.
    EXPECT_FALSE(report.contains(QStringLiteral("UserID")));
    EXPECT_FALSE(report.contains(QStringLiteral("Login")));

    setCurrentUserIdentString(QStringLiteral("1000000000539"));
    setCurrentUserLogin(QStringLiteral("a@example.org"));
    report = BWQuincyManager::reportWithSubjectBody(QStringLiteral("S"), QStringLiteral("B"));
    EXPECT_EQ(report.value(QStringLiteral("UserID")).toString(), QStringLiteral("1000000000539"));
    EXPECT_EQ(report.value(QStringLiteral("Login")).toString(), QStringLiteral("a@example.org"));
    EXPECT_TRUE(report.contains(QStringLiteral("Systemversion")));
    // Clears the user set here so later tests start with nobody logged in.
    resetCurrentUserState();
}

} // namespace
