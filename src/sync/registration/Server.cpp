/*
 * Sends registration requests and routes their answers. Each request becomes a ServerConnection
 * queued under its notification name, and only the head of each queue runs. The first request of
 * an empty queue also subscribes the server to that notification. When an answer is posted, the
 * handler tells the delegate, the answered connection is dropped, and the next waiting one is
 * started, or the subscription is removed once the queue is empty.
 */
#include "sync/registration/Server.h"

#include "foundation/NotificationNames.h"
#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "sync/protocol/records/LeadingInteger.h"
#include "sync/registration/SOAP.h"
#include "sync/registration/ServerConnection.h"
#include "sync/registration/XMLParser.h"

Server& Server::sharedServer()
{
    // Made once, thread-safely, and never released: answers may still be on their way at exit.
    static Server* const server = new Server;
    return *server;
}

Server::Server()
    : completionQueue_(std::make_unique<DispatchQueue>(QStringLiteral("network_requests_completion_queue")))
{
}

Server::~Server() = default;

bool Server::isDataSourceAvailable() const
{
    return Reachability::shared().isReachable();
}

void Server::requestUserRegisterApiIdLoginNameLanguage(QObject* delegate, const QString& apiId, const QString& login,
                                                       const QString& name, const QString& language)
{
    delegates_.insert(QLatin1String(delegateUserRegister), delegate);
    createConnectionWithRequestTypeAndNotificationWithSelector(
        SOAP::SOAPRequestUserRegisterLoginNameLanguage(apiId, login, name, language),
        QLatin1String(XMLParser::requestUserRegister), NotificationNames::userRegister, &Server::userRegisterReceived);
}

void Server::createConnectionWithRequestTypeAndNotificationWithSelector(const UrlRequest& request, const QString& type,
                                                                        const QString& notification, Handler handler)
{
    auto connection =
        std::make_shared<ServerConnection>(notification, type, request, *completionQueue_, timeoutSeconds);
    QList<Connection>& queue = notifiesQueue_[notification];
    queue.append(connection);
    if (queue.size() > 1)
        return; // waits until every request ahead of it has been answered
    // Only the head subscribes; later requests of the same notification reuse this subscription,
    // so the handler passed with them is not used.
    NotificationCenter::defaultCenter().addObserver(
        this, notification, [this, handler](const Notification& posted) { (this->*handler)(posted); });
    connection->start();
}

void Server::userRegisterReceived(const Notification& notification)
{
    const QVariantMap& answer = notification.userInfo;
    // The cast gives null when the stored object is gone or is no ServerUserRegisterDelegate;
    // nobody is told then, but the queue still moves on below.
    auto* delegate =
        dynamic_cast<ServerUserRegisterDelegate*>(delegates_.value(QLatin1String(delegateUserRegister)).data());
    if (delegate) {
        if (answer.value(QStringLiteral("result")).toString() == QLatin1String("success"))
            delegate->userRegisterResponse(answer.value(QStringLiteral("pass")).toString());
        else
            delegate->userRegisterFailedWithError(getErrorFromResponseDataForNotification(answer, notification.name));
    }
    // Runs only after the delegate is told, so the error built above still finds the answered
    // connection at the head of the queue and reads its body.
    connectionFinishedWithNotification(notification.name);
}

RequestError Server::getErrorFromResponseDataForNotification(const QVariantMap& answer,
                                                             const QString& notification) const
{
    RequestError error;
    error.domain = answer.value(QStringLiteral("error")).toString();
    // The errorCode text goes through leadingInteger; a missing key gives it an empty text.
    error.code = leadingInteger(answer.value(QStringLiteral("errorCode")).toString());
    if (const auto body = getRequestBodyByNotification(notification))
        error.userInfo.insert(QStringLiteral("requestBody"), removePasswordFromRequestBody(*body));
    return error;
}

std::optional<QString> Server::getRequestBodyByNotification(const QString& notification) const
{
    if (!hasNotificationInQueue(notification))
        return std::nullopt;
    return QString::fromUtf8(notifiesQueue_.value(notification).first()->request().body);
}

QString Server::removePasswordFromRequestBody(QString body)
{
    // Example: in "a<pass>x</pass>b" start is 1 and end is 8, so 8 + 7 - 1 = 14 characters go from
    // index 1 and "ab" is left. The check end >= start leaves the body unchanged when a "</pass>"
    // comes before the first "<pass".
    const qsizetype start = body.indexOf(QLatin1String("<pass"));
    const QLatin1String close("</pass>");
    const qsizetype end = body.indexOf(close);
    if (start >= 0 && end >= 0 && end >= start)
        body.remove(start, end + close.size() - start);
    return body;
}

bool Server::hasNotificationInQueue(const QString& notification) const
{
    return !notifiesQueue_.value(notification).isEmpty();
}

void Server::connectionFinishedWithNotification(const QString& notification)
{
    QList<Connection>& queue = notifiesQueue_[notification];
    if (!queue.isEmpty()) {
        // Its exchange may still be unwinding on the completion queue: it is let go there.
        completionQueue_->async([finished = queue.takeFirst()]() mutable { finished.reset(); });
    }
    // Also reached when an answer arrives with nothing queued; the subscription is removed then as
    // well.
    if (queue.isEmpty()) {
        NotificationCenter::defaultCenter().removeObserver(this, notification);
        return;
    }
    // The next waiting request starts now, under the subscription made for the first one.
    queue.first()->start();
}
