// What a failed request of a run leaves behind, per fault code: the stored text, the waiting
// alert, the alert that follows, and whether an error report is saved, with the report's
// content (subject, request name, fault string, never the request body); and the cause a failed
// connection adds to the text, one per kind of failure.
#include "sync/engine/SyncErrorReporter.h"
#include "sync/engine/SyncFailureCause.h"

#include "fakes/ManualClock.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/Localization.h"

#include <gtest/gtest.h>

namespace {

using Alert = SyncFailureHandling::Alert;
const QString generic = QStringLiteral("Synchronization failed. Error report being sent to developers.");

QString localizedGeneric()
{
    return Localized(generic);
}

RequestError failure(qint64 code, const QString& text = QStringLiteral("provider text"), const QVariantMap& info = {})
{
    return RequestError{QStringLiteral("https://service.example/soap/"), code, text, info};
}

struct Case {
    qint64 faultCode;
    qint64 errorCode;
    bool manual;
    bool ownText;
    bool dismissWaitAlert;
    bool report;
    Alert alert;
};

TEST(SyncErrorReporter, FailureTextAlertAndReportPerCode)
{
    const Case cases[] = {
        {1, 1, true, true, false, false, Alert::wrongLogin},
        {4, 4, false, true, false, false, Alert::wrongLogin},
        {96, 96, true, true, true, false, Alert::none},
        {97, 97, false, true, false, false, Alert::none},
        {188, 188, false, true, false, false, Alert::serverError},
        {188, 188, true, true, false, false, Alert::serverError},
        {12, 12, true, false, true, true, Alert::none}, // any other fault
        {0, 500, false, false, false, true, Alert::none}, // HTTP status without a SOAP fault
        {0, -1011, true, false, true, true, Alert::none}, // unreadable server answer
        {0, -1001, true, false, true, false, Alert::none}, // timed out, or no answer element
        {0, -1003, false, false, false, false, Alert::none},
        {0, -1004, false, false, false, false, Alert::none},
        {0, -1005, false, false, false, false, Alert::none},
        {0, -1006, false, false, false, false, Alert::none},
        {0, -1008, false, false, false, false, Alert::none},
        {0, -1009, true, false, true, false, Alert::none},
        {0, -1200, false, false, false, true, Alert::none}, // TLS refused: not an ordinary outage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fault " << c.faultCode << " error " << c.errorCode << " manual "
                                        << c.manual);
        const SyncFailureHandling h = SyncErrorReporter::handlingFor(c.faultCode, failure(c.errorCode), c.manual);
        if (c.ownText) {
            EXPECT_EQ(h.errorText, QStringLiteral("provider text"));
        } else {
            // A failed connection adds its cause on a line of its own; a fault of the service does
            // not. Only a text whose failure is reported promises a report.
            const bool connection = c.faultCode == 0;
            EXPECT_EQ(h.errorText.section('\n', 0, 0),
                      c.report ? localizedGeneric() : Localized(QStringLiteral("Synchronization failed")));
            EXPECT_EQ(h.errorText.contains("service.example"), connection) << h.errorText.toStdString();
        }
        EXPECT_EQ(h.dismissWaitAlert, c.dismissWaitAlert);
        EXPECT_EQ(h.sendReport, c.report);
        EXPECT_EQ(h.alert, c.alert);
        EXPECT_EQ(h.alertText, c.alert == Alert::serverError ? QStringLiteral("provider text") : QString());
    }
}

// The network library's words are English; they follow only a failure none of the causes fits.
TEST(SyncFailureCause, EachConnectionFailureTellsItsOwnCauseWithTheServer)
{
    const QString server = QStringLiteral("service.example:8443");
    const QString address = QStringLiteral("https://service.example:8443/soap/");
    const struct {
        RequestError error;
        QString key;
        QString words;
    } cases[] = {
        {{address, -1004, "Connection refused", {}}, "NoServiceAnswers", ""},
        {{address, -1003, "Host service.example not found", {}}, "UnknownServerHost", ""},
        {{address, -1001, "The request timed out.", {}}, "ServerTimedOut", ""},
        {{address, -1200, "SSL handshake failed", {}}, "SecureConnectionRefused", ""},
        {{address, 404, "<html><body>Not Found\n</body></html>", {}}, "NotTheService", " (HTTP 404)"},
        {{address, -1001, Localized("Invalid response data format"), {}}, "NotTheService", ""},
        {{address, -1011, "Unknown error", {}}, "NotTheService", ""},
        {{address, -1008, "Network unreachable", {}}, "NetworkFailure", " (Network unreachable)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.code);
        EXPECT_EQ(SyncFailureCause::describe(c.error), Localized(c.key).arg(server) + c.words);
    }
    // The service's own fault carries the service's words, not a cause of the connection.
    const RequestError fault{address, 500, "Internal fault", {{"faultstring", "Internal fault"}}};
    EXPECT_EQ(SyncFailureCause::describe(fault), QString());
    EXPECT_EQ(SyncFailureCause::describe({address, 12, "Internal fault", {}}), QString());
}

// An answer that came from the service but could not be read is the service's: the user is told
// so, and which field, where it is known, instead of being sent to check the address.
TEST(SyncFailureCause, AnAnswerOfTheServiceThatCannotBeReadSaysSoAndNamesItsField)
{
    const QString server = QStringLiteral("service.example:8443");
    const QString address = QStringLiteral("https://service.example:8443/soap/");
    const QString unusable = Localized("Invalid response data format");
    const QString reason = QStringLiteral("getRecordListReturn: \"sum\" of item 5 is not an amount: \"12,5\"");
    const RequestError fieldRefused{
        address,
        -1001,
        unusable,
        {{RequestErrorKey::failureReason, reason}, {RequestErrorKey::unreadableField, "sum"}}};
    EXPECT_EQ(SyncFailureCause::describe(fieldRefused), Localized("UnreadableAnswerField").arg(server, "sum"));
    const RequestError itemRefused{address, -1001, unusable, {{RequestErrorKey::failureReason, reason}}};
    EXPECT_EQ(SyncFailureCause::describe(itemRefused), Localized("UnreadableAnswer").arg(server));
}

class SyncErrorReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        BWQuincyManager::sharedQuincyManager().removeArrayCrashReporter();
        clearLastActions();
        setCurrentUserIdentString(QStringLiteral("1000000000777"));
    }
    void TearDown() override { setCurrentUserIdentString(QString()); }

    static QVariantList reports() { return BWQuincyManager::sharedQuincyManager().getArrayCrashReports(); }

    ManualClock clock{QDateTime(QDate(2024, 3, 8), QTime(7, 5, 9))};
};

TEST_F(SyncErrorReportTest, AFaultBehindAnHttpErrorIsReportedWithItsStatusAndFaultString)
{
    addLastAction(QStringLiteral("Balance"));
    const RequestError error =
        failure(500, generic, {{"faultstring", "Internal fault"}, {"requestBody", "<password>secret</password>"}});

    ASSERT_TRUE(SyncErrorReporter::sendErrorMailFromProvider(error, "getChangeListReturn", "anna@example.org"));

    ASSERT_EQ(reports().size(), 1);
    const QVariantMap report = reports().first().toMap();
    EXPECT_EQ(report.value("Subject").toString(), "ERROR: 500 | 08.03.2024 07:05:09");
    EXPECT_EQ(report.value("Login").toString(), "anna@example.org");
    EXPECT_EQ(report.value("UserID").toString(), "1000000000777");
    const QString body = report.value("Body").toString();
    EXPECT_TRUE(body.startsWith("There is report about error. OS:")) << body.toStdString();
    EXPECT_TRUE(
        body.contains("REQUEST: getChangeListReturn<br>---------<br>Error: 500\ndomain:https://service.example/soap/"
                      "\ndescription:" +
                      generic + "\nSOAPErrorDescription:Internal fault<br>---------<br>"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("lastActionsArray:(Balance)")) << body.toStdString();
    EXPECT_FALSE(body.contains("secret"));
    EXPECT_TRUE(lastActionsArray().isEmpty());
}

TEST_F(SyncErrorReportTest, AnOutageSavesNothingAndKeepsTheLastActions)
{
    addLastAction(QStringLiteral("Balance"));
    EXPECT_FALSE(SyncErrorReporter::sendErrorMailFromProvider(failure(-1009), "getCurrentRevisionReturn", QString()));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(lastActionsArray(), QStringList{"Balance"});
}

TEST_F(SyncErrorReportTest, NoLoginKeyWithoutACurrentUser)
{
    ASSERT_TRUE(SyncErrorReporter::sendErrorMailFromProvider(failure(12), "getRecordListReturn", QString()));
    EXPECT_FALSE(reports().first().toMap().contains("Login"));
}

} // namespace
