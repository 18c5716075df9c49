/*
 * Turns a failed request into the engine's course of action and into a developer report.
 * handlingFor decides everything from the fault code and the optional error: the text, the wait
 * alert, whether to report, and which alert. sendErrorMailFromProvider then builds the report
 * through errorReport, errorDetails and subject, and stores it. Network-outage codes are screened
 * out in three places, so neither a report nor its promise is made for them. Nothing here keeps
 * state; the last-actions ring and the report store belong to other code.
 */
#include "sync/engine/SyncErrorReporter.h"

#include "foundation/GlobalState.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "store/common/StoreErrorReport.h"
#include "sync/engine/SyncFailureCause.h"
#include "sync/protocol/ServiceFaultCode.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <algorithm>
#include <array>

namespace {

// The outage codes the header lists, compared by value only.
constexpr std::array<qint64, 7> outageCodes{-1001, -1003, -1004, -1005, -1006, -1008, -1009};

// Appends "\nlabel:value", or nothing when the key is absent or empty. For example, label "failure
// reason" with value "x" gives "\nfailure reason:x".
QString optionalLine(const QVariantMap& info, const QString& key, const char* label)
{
    const QString value = info.value(key).toString();
    return value.isEmpty() ? QString() : QStringLiteral("\n%1:%2").arg(QLatin1String(label), value);
}

} // namespace

bool SyncErrorReporter::isUserFacingCode(qint64 faultCode)
{
    return ServiceFaultCode::isWrongLogin(faultCode) || faultCode == ServiceFaultCode::invalidServerAddress ||
        faultCode == ServiceFaultCode::missingServerAddress || faultCode == ServiceFaultCode::serviceMessage;
}

bool SyncErrorReporter::isNetworkOutage(qint64 errorCode)
{
    return std::find(outageCodes.begin(), outageCodes.end(), errorCode) != outageCodes.end();
}

SyncFailureHandling SyncErrorReporter::handlingFor(qint64 faultCode, const std::optional<RequestError>& error,
                                                   bool manualOrLogin)
{
    SyncFailureHandling handling;
    const QString description = error ? error->localizedDescription : QString();
    // Only a manual run or a login dismisses the waiting alert, and not for a wrong login or a
    // service message, since an alert follows those.
    handling.dismissWaitAlert =
        manualOrLogin && !ServiceFaultCode::isWrongLogin(faultCode) && faultCode != ServiceFaultCode::serviceMessage;
    // For example, a connection error whose code is an outage code gives sendReport false and the
    // text "Synchronization failed" plus its cause. With no error at all, the text is the same
    // generic one with no cause and no report.
    if (isUserFacingCode(faultCode)) {
        handling.errorText = description;
    } else {
        // Only a failure a report is made of promises one; an outage is nobody's to fix.
        handling.sendReport = error && !isNetworkOutage(error->code);
        handling.errorText = Localized(
            handling.sendReport ? QStringLiteral("Synchronization failed. Error report being sent to developers.")
                                : QStringLiteral("Synchronization failed"));
        // The generic text alone leaves the user guessing between a wrong address, a stopped
        // service and a network outage.
        if (const QString cause = error ? SyncFailureCause::describe(*error) : QString(); !cause.isEmpty())
            handling.errorText += QLatin1Char('\n') + cause;
    }
    // Chosen apart from the text: a service message gets the server-error alert carrying the
    // provider's description. A wrong login gets its own alert, and any other code gets none.
    if (faultCode == ServiceFaultCode::serviceMessage) {
        handling.alert = SyncFailureHandling::Alert::serverError;
        handling.alertText = description;
    } else if (ServiceFaultCode::isWrongLogin(faultCode)) {
        handling.alert = SyncFailureHandling::Alert::wrongLogin;
    }
    return handling;
}

QString SyncErrorReporter::failedStoreText(const StoreError& error)
{
    return Localized(QStringLiteral("Synchronization failed")) + QLatin1Char('\n') + SyncFailureCause::describe(error);
}

QString SyncErrorReporter::errorDetails(const RequestError& error)
{
    // Code, domain and description always appear. Each userInfo line is added only when that entry
    // has text.
    QString text = QStringLiteral("Error: %1\ndomain:%2\ndescription:%3")
                       .arg(QString::number(error.code), error.domain, error.localizedDescription);
    text += optionalLine(error.userInfo, RequestErrorKey::failureReason, "failure reason");
    text += optionalLine(error.userInfo, QStringLiteral("NSLocalizedRecoverySuggestion"), "recovery suggestion");
    text += optionalLine(error.userInfo, QStringLiteral("faultstring"), "SOAPErrorDescription");
    return text;
}

QString SyncErrorReporter::subject(qint64 code, const QDateTime& now)
{
    // For example, code 500 gives "ERROR: 500 | " followed by the time in dd.MM.yyyy HH:mm:ss
    // form.
    return QStringLiteral("ERROR: %1 | %2")
        .arg(QString::number(code), now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

std::optional<QVariantMap> SyncErrorReporter::errorReport(const RequestError& error, const QString& resultNodeName,
                                                          const QString& login, const QDateTime& now,
                                                          const QStringList& lastActions)
{
    // Checked here as well, so a caller that builds a report directly still gets none for an
    // outage.
    if (isNetworkOutage(error.code))
        return std::nullopt;
    const QString body =
        QStringLiteral("There is report about error. OS:%1. Device:%2\n\nBuild:%3\nREQUEST: %4<br>---------<br>%5"
                       "<br>---------<br>\nlastActionsArray:%6\n\n")
            .arg(deviceSystemVersion(), QSysInfo::prettyProductName(), QCoreApplication::applicationVersion(),
                 resultNodeName, errorDetails(error), StoreErrorReport::describe(lastActions));
    QVariantMap report = BWQuincyManager::reportWithSubjectBody(subject(error.code, now), body);
    // Any Login entry the base report carries is replaced by the given login, or dropped when that
    // login is empty.
    if (login.isEmpty())
        report.remove(QStringLiteral("Login"));
    else
        report.insert(QStringLiteral("Login"), login);
    return report;
}

bool SyncErrorReporter::sendErrorMailFromProvider(const RequestError& error, const QString& resultNodeName,
                                                  const QString& login)
{
    if (isNetworkOutage(error.code))
        return false;
    // Taken in one step, so an action added while the report is written stays for the next.
    const QStringList actions = takeLastActions();
    const std::optional<QVariantMap> report = errorReport(error, resultNodeName, login, Clock::shared().now(), actions);
    // The outage case returned false above, and errorReport returns nothing only for an outage, so
    // the report is present here.
    BWQuincyManager::sharedQuincyManager().saveCrashReportAndErrorInfo(*report);
    return true;
}
