#pragma once
// One HTTP exchange: sends a request once and keeps the reply. It is sent through the network
// manager of its completion queue, shared by every exchange of that queue so connections are
// reused (without a queue, through a manager of its own), and the delegate hears of the end on
// that queue. A whole exchange is bounded by the time-out
// (60 s): a reply that takes longer ends as timed out. TLS certificates are always verified.
// Statuses outside 200-299 end as failures whose code is the status; the body is still kept.
// A request is sent once: a connection that closes without an answer ends the exchange as a
// failure, never a second sending of the same call.
// Redirects are followed only within the same origin; one to another origin is such a failure.
// The body is taken as it arrives (ReplyBody); an exchange may let a large one go to a file, and
// one that cannot be kept there ends as a failure.
//
// A QObject that lives on its completion queue (moved there when the queue is set; without one,
// where it was made): the start handed to the queue and the reply's signals die with it.
#include "sync/protocol/RequestError.h"
#include "sync/protocol/transport/ReplyBody.h"
#include "sync/protocol/transport/UrlRequest.h"
#include "sync/protocol/transport/UrlResponse.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class DispatchQueue;
class OverConnection;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

class OverConnectionDelegate {
public:
    virtual ~OverConnectionDelegate() = default;
    virtual void didFinishConnection(OverConnection*) { }
    virtual void didCancelConnection(OverConnection*) { }
};

class OverConnection : public QObject {
public:
    enum State : qint32 { Idle = 0, EndedWithError = 2, EndedWithoutError = 3, Cancelled = 4 };

    OverConnection(std::optional<UrlRequest> request, OverConnectionDelegate* delegate);
    ~OverConnection() override;
    OverConnection(const OverConnection&) = delete;
    OverConnection& operator=(const OverConnection&) = delete;

    // Starts when no exchange is running and a request is set. Off the completion queue the
    // start is handed to that queue.
    void startConnection();
    // Cancels a running exchange; its completion is then never delivered.
    void cancelConnection();
    // Cancels a running exchange first.
    void setRequest(std::optional<UrlRequest> request);
    const std::optional<UrlRequest>& request() const { return request_; }
    // The queue the manager lives on and the delegate is called on; none = the starting thread.
    // Set from the thread the connection lives on.
    void setCompletionQueue(DispatchQueue* queue);
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    double timeoutInterval() const { return timeoutInterval_; }
    // Bodies longer than this go to an owner-only temporary file; none (the default) keeps every
    // body in memory.
    void setBodyFileAbove(std::optional<qsizetype> bytes) { body_.setFileAbove(bytes); }

    bool active() const { return running_; }
    State state() const { return state_; }
    bool success() const { return success_; }
    const std::optional<RequestError>& error() const { return error_; }
    const std::optional<UrlResponse>& response() const { return response_; }
    const ReplyBody& body() const { return body_; }
    // The whole body; one kept in a file is read back.
    QByteArray receivedData() const { return body_.bytes(); }

private:
    void begin();
    QNetworkReply* send(QNetworkRequest& request);
    QNetworkAccessManager& network();
    void takeBody(QNetworkReply& reply);
    void finish();
    void dropTask();

    ReplyBody body_;
    std::optional<UrlRequest> request_;
    State state_ = Idle;
    std::optional<UrlResponse> response_;
    std::optional<RequestError> error_;
    bool success_ = false;
    // Without a completion queue only.
    std::unique_ptr<QNetworkAccessManager> manager_;
    QPointer<QNetworkReply> task_;
    std::unique_ptr<QTimer> timer_;
    bool running_ = false;
    bool timedOut_ = false;
    bool inFinish_ = false;
    double timeoutInterval_ = 60;
    OverConnectionDelegate* delegate_;
    DispatchQueue* completionQueue_ = nullptr;
};
