#pragma once
// The registration path: a process-wide object that sends `userRegister` outside the request
// providers, through exchanges of its own (90 s time-outs) that complete on the serial queue
// "network_requests_completion_queue", where the reply is parsed. The answer comes back to the
// main thread as the notification "LWNotificationUserRegister" and goes to the delegate of the
// latest request. At most one request per method runs; later ones wait in first-in, first-out
// order and each starts when the one before it has been answered. Requests are made and answers
// handled on the main thread, so the queues and delegates need no lock of their own.
#include "sync/protocol/RequestError.h"
#include "sync/protocol/transport/UrlRequest.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class DispatchQueue;
class ServerConnection;
struct Notification;

// What the registration screen hears; each is called once per request, on the main thread.
class ServerUserRegisterDelegate {
public:
    virtual ~ServerUserRegisterDelegate() = default;
    // The text of userRegisterReturn: a new password, or "-1" to "-4" or "" for a refusal.
    virtual void userRegisterResponse(const QString&) { }
    // domain: the failure text; code: 2 failed exchange, 3 unreadable reply, else the fault code;
    // userInfo "requestBody": the request's body without its password element.
    virtual void userRegisterFailedWithError(const RequestError&) { }
};

class Server {
public:
    static constexpr const char* delegateUserRegister = "LWDelegateUserRegister";
    static constexpr double timeoutSeconds = 90;

    static Server& sharedServer();
    ~Server();

    // Whether the service can be reached now (the platform's reachability answer).
    bool isDataSourceAvailable() const;
    // `delegate`: an object that is a ServerUserRegisterDelegate; one gone before the answer
    // arrives hears nothing.
    void requestUserRegisterApiIdLoginNameLanguage(QObject* delegate, const QString& apiId, const QString& login,
                                                   const QString& name, const QString& language);

    // The body text with everything from the first "<pass" to the end of the first "</pass>"
    // cut out; unchanged when either is missing.
    static QString removePasswordFromRequestBody(QString body);

private:
    using Handler = void (Server::*)(const Notification&);
    using Connection = std::shared_ptr<ServerConnection>;

    Server();
    void createConnectionWithRequestTypeAndNotificationWithSelector(const UrlRequest& request, const QString& type,
                                                                    const QString& notification, Handler handler);
    void userRegisterReceived(const Notification& notification);
    RequestError getErrorFromResponseDataForNotification(const QVariantMap& answer, const QString& notification) const;
    std::optional<QString> getRequestBodyByNotification(const QString& notification) const;
    bool hasNotificationInQueue(const QString& notification) const;
    void connectionFinishedWithNotification(const QString& notification);

    std::unique_ptr<DispatchQueue> completionQueue_;
    QHash<QString, QPointer<QObject>> delegates_;
    QHash<QString, QList<Connection>> notifiesQueue_;
};
