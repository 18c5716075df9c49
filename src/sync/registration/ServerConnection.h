#pragma once
// One queued request of the registration path: its notification name, its request and the
// exchange that sends it. The exchange is made at once but started only when the connection
// reaches the head of its name's queue; its end is parsed on the completion queue and the
// answer posted to the main thread under the notification name.
#include "sync/protocol/transport/OverConnection.h"
#include "sync/protocol/transport/UrlRequest.h"

#include <QString>

class DispatchQueue;

class ServerConnection final : public OverConnectionDelegate {
public:
    ServerConnection(QString notification, QString requestType, UrlRequest request, DispatchQueue& completionQueue,
                     double timeoutSeconds);

    const QString& notification() const { return notification_; }
    const UrlRequest& request() const { return request_; }
    void start() { task_.startConnection(); }

private:
    void didFinishConnection(OverConnection* connection) override;

    QString notification_;
    QString requestType_;
    UrlRequest request_;
    OverConnection task_;
};
