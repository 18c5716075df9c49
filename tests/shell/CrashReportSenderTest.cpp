// The upload of stored error reports: the hourly rule, the form body with its numbered entries
// and encoded values, entries of the wrong shape, and uploads against the stand-in service
// (reachability, a failure that keeps everything, a report saved during the upload that stays,
// one upload per run).
#include "shell/CrashReportSender.h"
#include "fakes/ManualClock.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "sync_engine/EngineHarness.h"

#include <QUrlQuery>

namespace {

// One complete report with all five fields; login can be replaced to test that special characters
// are encoded.
QVariantMap report(const QString& subject, const QString& body,
                   const QString& login = QStringLiteral("anna@example.org"))
{
    return {
        {"Subject", subject}, {"Body", body}, {"UserID", "1000000000007"}, {"Login", login}, {"Systemversion", "2.1"}};
}

TEST(CrashReportRules, AnUploadAtMostOnceAnHour)
{
    // Seconds since the epoch, the same instant as the fixture's clock.
    const qint64 now = 1'800'000'000;
    struct Case {
        qint64 last;
        bool sends;
    } cases[] = {{now - 3599, false}, {now - 3600, true}, {0, true}, {now, false}, {now + 100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CrashReportSender::doSendCrashReport(now, c.last), c.sends) << now - c.last;
}

TEST(CrashReportRules, TheFormNumbersTheReportsAndTakesTheLastOnesFields)
{
    // The second entry has no Body and is skipped, so A, B and C are numbered 1, 2 and 3; the
    // Login field comes from C, the last report.
    const QVariantList reports{report("A", "one"), QVariantMap{{"Subject", "no body"}}, report("B", "two"),
                               report("C", "three&x=1", "me&<>@example.org")};
    const std::optional<QString> form = CrashReportSender::createCrashReportMessage(reports, "3.0");
    ASSERT_TRUE(form);
    const QUrlQuery fields(*form);
    // Five fields in all (Body, Login, Version, Systemversion and UserID); the "&", "=" and "<>"
    // in C's values are encoded and split off no extra field.
    EXPECT_EQ(fields.queryItems().size(), 5) << "an encoded value never adds a field";
    EXPECT_EQ(fields.queryItemValue("Login", QUrl::FullyDecoded), "me&<>@example.org");
    EXPECT_EQ(fields.queryItemValue("Version"), "3.0");
    EXPECT_EQ(fields.queryItemValue("Systemversion"), "2.1");
    // Each entry's heading is framed by a line of 42 dashes.
    const QString line = QString(42, QLatin1Char('-'));
    // Each entry is written as line, "Bug: n", line, then "\n", the subject, "\n" and the body,
    // with no separator between entries.
    EXPECT_EQ(fields.queryItemValue("Body", QUrl::FullyDecoded),
              line + "Bug: 1" + line + "\nA\none" + line + "Bug: 2" + line + "\nB\ntwo" + line + "Bug: 3" + line +
                  "\nC\nthree&x=1");

    // With no usable report, the form is an empty string.
    EXPECT_EQ(CrashReportSender::createCrashReportMessage({QVariantMap{{"Subject", "s"}}, "junk"}, "3.0"), QString());
    // A usable report alongside an entry that is not a map gives no form at all.
    EXPECT_EQ(CrashReportSender::createCrashReportMessage({report("A", "one"), "junk"}, "3.0"), std::nullopt);
}

class CrashReportUploadTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Each test starts with no reports and no last-upload time, so lastTime() reads 0 until an
        // upload is confirmed.
        EngineTest::SetUp();
        reports.removeArrayCrashReporter();
        UserDefaults::standard().removeObjectForKey("LastTimeSendCrash");
    }

    int uploads() { return int(service.log().entries("errorReport").size()); }
    qint64 lastTime() { return UserDefaults::standard().value("LastTimeSendCrash").toLongLong(); }

    // The fixed clock time is the value that a confirmed upload stores as the last-upload time.
    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000)};
    // The engine of the application, which sets the service address every request goes to.
    EngineDevice device{annaEmail, password};
    BWQuincyManager& reports = BWQuincyManager::sharedQuincyManager();
    // The reachability lambdas read this member each time they are asked, so a row can change it
    // before it builds its sender.
    bool reachable = true;
};

TEST_F(CrashReportUploadTest, NothingIsSentUnreachableOrWithinTheHour)
{
    reports.saveCrashReportAndErrorInfo(report("A", "one"));
    // Two rows: unreachable with no upload ever made, then reachable but only 3599 seconds after
    // the last upload.
    for (const auto& [isReachable, last] :
         {std::pair{false, qint64(0)}, std::pair{true, qint64(1'800'000'000 - 3599)}}) {
        reachable = isReachable;
        UserDefaults::standard().setValue("LastTimeSendCrash", last);
        CrashReportSender sender(reports, [this] { return reachable; });
        sender.startManager();
        // Gives a wrongly started upload 50 ms to reach the service.
        spinEventLoop(50);
        EXPECT_EQ(uploads(), 0);
        EXPECT_EQ(reports.getArrayCrashReports().size(), 1);
    }
}

TEST_F(CrashReportUploadTest, AConfirmedUploadRemovesWhatItSentAndKeepsALaterReport)
{
    reports.saveCrashReportAndErrorInfo(report("A", "one"));
    reports.saveCrashReportAndErrorInfo(report("B", "two"));
    CrashReportSender sender(reports, [] { return true; });
    sender.startManager();
    // Saved after the upload began; it was not part of what was sent, so it must remain.
    reports.saveCrashReportAndErrorInfo(report("C", "saved during the upload"));
    // The last-upload time is set only once the upload is confirmed.
    ASSERT_TRUE(waitUntil([&] { return lastTime() != 0; }));
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(lastTime(), 1'800'000'000);
    const QVariantList left = reports.getArrayCrashReports();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.front().toMap().value("Subject"), "C");

    // Two hours later the hourly rule would allow an upload, but this run has already made one.
    clock.advanceSeconds(7200);
    sender.startManager();
    spinEventLoop(100);
    EXPECT_EQ(uploads(), 1) << "one upload per run";
}

TEST_F(CrashReportUploadTest, AFailedUploadKeepsTheReportsAndTheOldTime)
{
    // The service answers the upload with status 500.
    service.faults().add("errorReport", ScriptedFault::status(500));
    // A non-zero time shows whether a failed upload overwrites it.
    UserDefaults::standard().setValue("LastTimeSendCrash", 1000);
    reports.saveCrashReportAndErrorInfo(report("A", "one"));
    CrashReportSender sender(reports, [] { return true; });
    sender.startManager();
    ASSERT_TRUE(waitUntil([&] { return uploads() == 1; }));
    // Extra time so any late handling of the failure would show up in the checks below.
    spinEventLoop(100);
    EXPECT_EQ(lastTime(), 1000);
    EXPECT_EQ(reports.getArrayCrashReports().size(), 1);
}

TEST_F(CrashReportUploadTest, ARedirectToAnotherHostIsNotFollowedAndTheReportsStay)
{
    // A second service on any free port, on a host the upload must not follow.
    StandinService elsewhere;
    ASSERT_TRUE(elsewhere.start(0));
    service.faults().add("errorReport",
                         ScriptedFault::redirect(307, elsewhere.webHost() + "/?module=v2_start&action=ios_bug"));
    reports.saveCrashReportAndErrorInfo(report("A", "one"));
    CrashReportSender sender(reports, [] { return true; });
    sender.startManager();
    ASSERT_TRUE(waitUntil([&] { return uploads() == 1; }));
    spinEventLoop(200);
    EXPECT_TRUE(elsewhere.log().entries("errorReport").isEmpty());
    EXPECT_EQ(reports.getArrayCrashReports().size(), 1);
    // The time stays unset, as for a failed upload.
    EXPECT_EQ(lastTime(), 0);
}

TEST_F(CrashReportUploadTest, StoredEntriesThatAreNoReportsAreDroppedUnsent)
{
    // A stored list holding one entry that is not a report: nothing is uploaded and the whole list
    // is dropped, including the valid report.
    UserDefaults::standard().setValue("ApprovedCrashReports", QVariantList{report("A", "one"), "corrupt"});
    CrashReportSender sender(reports, [] { return true; });
    sender.startManager();
    spinEventLoop(50);
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(reports.getArrayCrashReports().isEmpty());

    // A stored value that is not a list is not uploaded either.
    UserDefaults::standard().setValue("ApprovedCrashReports", "not a list");
    CrashReportSender again(reports, [] { return true; });
    again.startManager();
    spinEventLoop(50);
    EXPECT_EQ(uploads(), 0);
}

} // namespace
