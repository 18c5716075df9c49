#include "platform/FprintdAuthenticator.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString service = QStringLiteral("net.reactivated.Fprint");
const QString managerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString managerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString deviceInterface = QStringLiteral("net.reactivated.Fprint.Device");
// A daemon that is started on demand answers within this; a longer wait would hold the window.
constexpr int callTimeoutMs = 3000;

QDBusConnection bus()
{
    return QDBusConnection::systemBus();
}

} // namespace

FprintdAuthenticator::FprintdAuthenticator(QObject* parent)
    : QObject(parent)
{
}

FprintdAuthenticator::~FprintdAuthenticator()
{
    if (pending_) {
        callDevice(QStringLiteral("VerifyStop"));
        callDevice(QStringLiteral("Release"));
    }
}

QString FprintdAuthenticator::defaultDevice() const
{
    if (!bus().isConnected())
        return {};
    const QDBusMessage reply = bus().call(
        QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetDefaultDevice")),
        QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

bool FprintdAuthenticator::canEvaluatePolicy()
{
    const QString device = defaultDevice();
    if (device.isEmpty())
        return false;
    QDBusMessage list = QDBusMessage::createMethodCall(service, device, deviceInterface, QStringLiteral("ListEnrolledFingers"));
    list << QString(); // the user this process runs as
    const QDBusMessage reply = bus().call(list, QDBus::Block, callTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && !reply.arguments().constFirst().toStringList().isEmpty();
}

void FprintdAuthenticator::evaluatePolicy(const QString&, Reply reply)
{
    // The daemon shows no text of ours; the reader itself asks for the finger.
    if (pending_) {
        reply(Result::otherFailure);
        return;
    }
    device_ = defaultDevice();
    if (device_.isEmpty()) {
        reply(Result::otherFailure);
        return;
    }
    pending_ = std::move(reply);
    bus().connect(service, device_, deviceInterface, QStringLiteral("VerifyStatus"), this,
                 SLOT(verifyStatus(QString, bool)));
    QDBusMessage claim = QDBusMessage::createMethodCall(service, device_, deviceInterface, QStringLiteral("Claim"));
    claim << QString();
    auto* claimed = new QDBusPendingCallWatcher(bus().asyncCall(claim, callTimeoutMs), this);
    connect(claimed, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (call->isError()) {
            finish(Result::otherFailure);
            return;
        }
        QDBusMessage start = QDBusMessage::createMethodCall(service, device_, deviceInterface, QStringLiteral("VerifyStart"));
        start << QStringLiteral("any");
        auto* started = new QDBusPendingCallWatcher(bus().asyncCall(start, callTimeoutMs), this);
        connect(started, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* verify) {
            verify->deleteLater();
            if (verify->isError())
                finish(Result::otherFailure);
        });
    });
}

void FprintdAuthenticator::verifyStatus(const QString& result, bool done)
{
    if (!pending_ || !done)
        return; // a retry asks for the finger again
    if (result == QLatin1String("verify-match"))
        finish(Result::success);
    else if (result == QLatin1String("verify-no-match"))
        finish(Result::authenticationFailed);
    else
        finish(Result::otherFailure);
}

void FprintdAuthenticator::callDevice(const QString& method)
{
    bus().asyncCall(QDBusMessage::createMethodCall(service, device_, deviceInterface, method), callTimeoutMs);
}

void FprintdAuthenticator::finish(Result result)
{
    bus().disconnect(service, device_, deviceInterface, QStringLiteral("VerifyStatus"), this,
                    SLOT(verifyStatus(QString, bool)));
    callDevice(QStringLiteral("VerifyStop"));
    callDevice(QStringLiteral("Release"));
    Reply reply = std::move(pending_);
    pending_ = nullptr;
    reply(result);
}
