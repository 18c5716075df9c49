// A fatal signal ends the process as it would have, leaving its number and call stack in the
// file opened at start (the owner's alone), and the next start turns that into an error report;
// an exception that nobody caught is saved as a report before the process aborts.
#include "shell/FatalErrorReports.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

void throwUncaught()
{
    throw std::runtime_error("broken invariant");
}

class FatalErrorReportsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The dying child runs this test again from the start (SetUp included): a path both
        // agree on, emptied before the child writes to it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        QFile::remove(file);
        BWQuincyManager::sharedQuincyManager().removeArrayCrashReporter();
    }

    // What the child saved, as the next start would read it.
    static QVariantList savedReports()
    {
        UserDefaults::standard().reload();
        return BWQuincyManager::sharedQuincyManager().getArrayCrashReports();
    }

    // The file's permission bits; none when it is missing.
    unsigned permissions() const
    {
        struct stat made { };
        return ::stat(QFile::encodeName(file).constData(), &made) == 0 ? made.st_mode & 0777 : 0;
    }

    // The handlers installed in a child (they stay for the process), which leaves the file behind.
    void expectOwnersAloneAfterInstalling() const
    {
        EXPECT_EXIT(
            {
                FatalErrorReports::install(file);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "");
        EXPECT_EQ(permissions(), 0600u);
    }

    const QString file = QDir::home().filePath(QStringLiteral("fatal-signal"));
};

TEST_F(FatalErrorReportsTest, ASignalIsWrittenDownAndReportedAtTheNextStart)
{
    EXPECT_EXIT(
        {
            FatalErrorReports::install(file);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");

    QFile left(file);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_TRUE(left.readAll().startsWith("Signal: 11\nStack: "));

    FatalErrorReports::collectSignalReport(file);
    const QVariantList reports = BWQuincyManager::sharedQuincyManager().getArrayCrashReports();
    ASSERT_EQ(reports.size(), 1);
    const QVariantMap report = reports.front().toMap();
    EXPECT_EQ(report.value("Subject"), "Unhandled exception");
    EXPECT_TRUE(report.value("Body").toString().contains("\nSignal: 11\nStack: "));
    EXPECT_EQ(QFile(file).size(), 0) << "reported once";
    FatalErrorReports::collectSignalReport(file);
    EXPECT_EQ(BWQuincyManager::sharedQuincyManager().getArrayCrashReports().size(), 1);
}

TEST_F(FatalErrorReportsTest, TheSignalFileIsTheOwnersAlone)
{
    expectOwnersAloneAfterInstalling();
}

TEST_F(FatalErrorReportsTest, ASignalFileAnOlderStartLeftReadableBecomesTheOwnersAlone)
{
    QFile left(file);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    ASSERT_TRUE(left.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    expectOwnersAloneAfterInstalling();
}

TEST_F(FatalErrorReportsTest, AnUncaughtExceptionIsSavedBeforeTheAbort)
{
    const std::function<void()> escape = throwUncaught;
    EXPECT_EXIT(
        {
            FatalErrorReports::install(file);
            [&escape]() noexcept { escape(); }();
        },
        testing::KilledBySignal(SIGABRT), "");
    const QVariantList reports = savedReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.front().toMap().value("Body").toString().contains("Reason: broken invariant"));
    EXPECT_EQ(QFile(file).size(), 0) << "the abort that follows is not a second report";
}

} // namespace
