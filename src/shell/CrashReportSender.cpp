/*
 * Sends the stored crash reports in at most one upload per sender. startManager reads them from
 * BWQuincyManager, checks reachability and the time since lastTimeKey, builds the form body and
 * starts a DataProvider, whose completion returns through didFinishDataProviding. The reports sent
 * are kept in sent_, so a success removes only those. provider_ is not reset here, so hasStarted
 * stays true and every later startManager returns early.
 */
#include "shell/CrashReportSender.h"

#include "foundation/settings/BWQuincyManager.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "sync/protocol/DataProvider.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/protocol/transport/NetworkPolicy.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

namespace {

const QString lastTimeKey = QStringLiteral("LastTimeSendCrash");

QString formValue(const QVariant& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.toString()));
}

} // namespace

CrashReportSender::CrashReportSender(BWQuincyManager& reports, std::function<bool()> reachable)
    : reports_(reports)
    , reachable_(std::move(reachable))
{
}

CrashReportSender::~CrashReportSender() = default;

void CrashReportSender::delayStartManager()
{
    // The timer is bound to this object, so a sender destroyed before the delay ends never starts.
    QTimer::singleShot(startDelayMs, this, [this] { startManager(); });
}

bool CrashReportSender::doSendCrashReport(qint64 nowSeconds, qint64 lastTimeSendCrash)
{
    // The comparison is strictly greater than 3599. For example, 3600 seconds since the last
    // upload sends, but 3599 does not. A missing key reads as 0, so the first run passes.
    return nowSeconds - lastTimeSendCrash > minimumPauseSeconds;
}

std::optional<QString> CrashReportSender::createCrashReportMessage(const QVariantList& reports, const QString& version)
{
    QString text;
    int counter = 0;
    for (const QVariant& entry : reports) {
        const QVariantMap report = entry.toMap();
        const QVariant subject = report.value(QStringLiteral("Subject"));
        const QVariant body = report.value(QStringLiteral("Body"));
        // An entry that is not a map, or whose Subject or Body is not a string, is skipped and
        // takes no number, so the bug numbers stay consecutive.
        if (entry.typeId() != QMetaType::QVariantMap || subject.typeId() != QMetaType::QString ||
            body.typeId() != QMetaType::QString)
            continue;
        ++counter;
        text += QStringLiteral(
                    "------------------------------------------Bug: %1------------------------------------------\n")
                    .arg(counter);
        text += subject.toString() + QLatin1Char('\n') + body.toString();
    }
    // The result is empty rather than none when nothing qualified. This also returns before
    // reports.last() can be reached on an empty list.
    if (text.isEmpty())
        return QString();
    if (reports.last().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // The user, login and system version come from the last entry, even if that entry had no
    // usable Subject or Body.
    const QVariantMap last = reports.last().toMap();
    return QStringLiteral("UserID=%1&Login=%2&Version=%3&Systemversion=%4&Body=%5")
        .arg(formValue(last.value(QStringLiteral("UserID"))), formValue(last.value(QStringLiteral("Login"))),
             formValue(version), formValue(last.value(QStringLiteral("Systemversion"))), formValue(text));
}

void CrashReportSender::startManager()
{
    const QVariantList stored = reports_.getArrayCrashReports();
    if (provider_ || stored.isEmpty())
        return;
    const qint64 now = Clock::shared().now().toSecsSinceEpoch();
    if (!reachable_() || !doSendCrashReport(now, UserDefaults::standard().value(lastTimeKey).toLongLong()))
        return;
    const std::optional<QString> message = createCrashReportMessage(stored, QCoreApplication::applicationVersion());
    if (!message || message->isEmpty()) {
        reports_.removeSentReports(stored); // nothing in them can be sent
        return;
    }
    // sent_ is the exact list that was sent, so reports saved while the upload runs stay stored
    // after it succeeds.
    sent_ = stored;
    provider_ = std::make_unique<DataProvider>(this, nullptr);
    provider_->setRequest(RequestBuilder::requestSendCrashReporter(*message));
    // The policy gives milliseconds and the connection takes seconds; for example, 30000 becomes
    // 30.0.
    provider_->overConnection().setTimeoutInterval(
        NetworkPolicy::ruleFor(NetworkPolicy::Purpose::errorReport).timeoutMs / 1000.0);
    provider_->startConnection();
}

void CrashReportSender::didFinishDataProviding(DataProvider* provider)
{
    if (!provider->success())
        return; // kept for the next launch
    // The time is recorded only on success, so a failed upload does not start a new hour's wait.
    UserDefaults::standard().setValue(lastTimeKey, Clock::shared().now().toSecsSinceEpoch());
    reports_.removeSentReports(sent_);
    sent_.clear();
}
