#include "sync/registration/ServerConnection.h"

#include "platform/NotificationCenter.h"
#include "sync/registration/XMLParser.h"

ServerConnection::ServerConnection(QString notification, QString requestType, UrlRequest request,
                                   DispatchQueue& completionQueue, double timeoutSeconds)
    : notification_(std::move(notification))
    , requestType_(std::move(requestType))
    , request_(request)
    , task_(std::move(request), this)
{
    task_.setCompletionQueue(&completionQueue);
    task_.setTimeoutInterval(timeoutSeconds);
}

void ServerConnection::didFinishConnection(OverConnection* connection)
{
    // On the completion queue. A failed exchange (no connection, time-out, a status outside
    // 200-299 even with a body) is one answer; any reply that arrived is parsed, an empty one too.
    const QVariantMap answer = connection->success()
        ? XMLParser::parseDataOfType(connection->receivedData(), requestType_)
        : QVariantMap{{QStringLiteral("errorCode"), QStringLiteral("2")},
                      {QStringLiteral("error"), QStringLiteral("LWErrorErrorWithConnection")}};
    NotificationCenter::defaultCenter().postOnMainThread(notification_, answer);
}
