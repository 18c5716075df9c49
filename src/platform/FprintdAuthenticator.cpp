/*
 * Talks to fprintd over the system bus with asynchronous calls, each answered on the main thread
 * through a watcher that is a child of a context object. canEvaluatePolicy asks the manager for
 * the default reader, then lists the current user's enrolled fingers. evaluatePolicy keeps the
 * reply in pending_, claims the reader, starts a verification and waits for the VerifyStatus
 * signal. finish disconnects, stops and releases the device, then answers the stored reply once.
 */
#include "platform/FprintdAuthenticator.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

namespace {

const QString service = QStringLiteral("net.reactivated.Fprint");
const QString managerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString managerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString deviceInterface = QStringLiteral("net.reactivated.Fprint.Device");
// A daemon that is started on demand answers within this; a daemon that does not is as good as
// none.
constexpr int callTimeoutMs = 3000;

QDBusConnection bus()
{
    return QDBusConnection::systemBus();
}

// Sends `message` and hands its reply (or error) to `done` on the main thread, unless `context`
// is gone by then. A call that fails at once still answers from the event loop, never inline.
void call(const QDBusMessage& message, QObject* context, std::function<void(const QDBusMessage&)> done)
{
    // The watcher is a child of context, so destroying context deletes it, and the context
    // argument of connect drops the slot as well: done is then never called.
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(message, callTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // deleteLater, not delete, because the watcher is still emitting
                         // finished.
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

bool answered(const QDBusMessage& reply)
{
    // An error reply, or one without arguments, counts as no answer; callers read it as no reader
    // or no fingers.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

} // namespace

FprintdAuthenticator::FprintdAuthenticator(QObject* parent)
    : QObject(parent)
{
}

FprintdAuthenticator::~FprintdAuthenticator()
{
    // A check still under way leaves the reader claimed, so it is stopped and released without
    // waiting; its reply is destroyed unrun.
    if (pending_ && !device_.isEmpty()) {
        callDevice(QStringLiteral("VerifyStop"));
        callDevice(QStringLiteral("Release"));
    }
}

void FprintdAuthenticator::defaultDevice(QObject* context, std::function<void(const QString&)> found)
{
    call(QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetDefaultDevice")),
         context, [found = std::move(found)](const QDBusMessage& reply) {
             found(answered(reply) ? qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path() : QString());
         });
}

void FprintdAuthenticator::canEvaluatePolicy(QObject* context, Availability answer)
{
    defaultDevice(context, [context, answer = std::move(answer)](const QString& device) {
        if (device.isEmpty()) {
            answer(false);
            return;
        }
        QDBusMessage list =
            QDBusMessage::createMethodCall(service, device, deviceInterface, QStringLiteral("ListEnrolledFingers"));
        list << QString(); // the user this process runs as
        call(list, context, [answer](const QDBusMessage& reply) {
            // Available only when the list came back and holds at least one finger.
            answer(answered(reply) && !reply.arguments().constFirst().toStringList().isEmpty());
        });
    });
}

void FprintdAuthenticator::evaluatePolicy(const QString&, Reply reply)
{
    // The daemon shows no text of ours; the reader itself asks for the finger.
    if (pending_) {
        reply(Result::otherFailure);
        return;
    }
    pending_ = std::move(reply);
    // With this as the context, the lookup's answer is dropped if the authenticator is destroyed
    // first.
    defaultDevice(this, [this](const QString& device) {
        if (device.isEmpty())
            finish(Result::otherFailure);
        else
            verifyOn(device);
    });
}

void FprintdAuthenticator::verifyOn(const QString& device)
{
    device_ = device;
    // Subscribed before the claim, so a status the daemon sends right after VerifyStart cannot
    // come before the slot is connected.
    bus().connect(service, device_, deviceInterface, QStringLiteral("VerifyStatus"), this,
                  SLOT(verifyStatus(QString, bool)));
    QDBusMessage claim = QDBusMessage::createMethodCall(service, device_, deviceInterface, QStringLiteral("Claim"));
    claim << QString();
    call(claim, this, [this](const QDBusMessage& claimed) {
        if (claimed.type() == QDBusMessage::ErrorMessage) {
            finish(Result::otherFailure);
            return;
        }
        QDBusMessage start =
            QDBusMessage::createMethodCall(service, device_, deviceInterface, QStringLiteral("VerifyStart"));
        // "any" verifies against any enrolled finger of the claimed user.
        start << QStringLiteral("any");
        call(start, this, [this](const QDBusMessage& started) {
            if (started.type() == QDBusMessage::ErrorMessage)
                finish(Result::otherFailure);
        });
    });
}

void FprintdAuthenticator::verifyStatus(const QString& result, bool done)
{
    if (!pending_ || !done)
        return; // a retry asks for the finger again
    // Only a finished scan's match or no-match maps to success or authenticationFailed; any other
    // final status is otherFailure, which leaves the lock in place.
    if (result == QLatin1String("verify-match"))
        finish(Result::success);
    else if (result == QLatin1String("verify-no-match"))
        finish(Result::authenticationFailed);
    else
        finish(Result::otherFailure);
}

void FprintdAuthenticator::callDevice(const QString& method)
{
    // The reply is not awaited, so stopping and releasing never hold up the caller.
    bus().asyncCall(QDBusMessage::createMethodCall(service, device_, deviceInterface, method), callTimeoutMs);
}

void FprintdAuthenticator::finish(Result result)
{
    if (!device_.isEmpty()) {
        bus().disconnect(service, device_, deviceInterface, QStringLiteral("VerifyStatus"), this,
                         SLOT(verifyStatus(QString, bool)));
        callDevice(QStringLiteral("VerifyStop"));
        callDevice(QStringLiteral("Release"));
        device_.clear();
    }
    // pending_ is cleared before the reply runs, so a reply that starts a new check at once is not
    // refused as a second one.
    Reply reply = std::move(pending_);
    pending_ = nullptr;
    reply(result);
}
