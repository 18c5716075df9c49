#include "sync/protocol/transport/OverConnection.h"

#include "platform/DispatchQueue.h"
#include "sync/protocol/transport/NetworkErrorCode.h"
#include "sync/protocol/transport/NetworkPolicy.h"
#include "sync/protocol/transport/QueueNetworkManager.h"
#include "sync/protocol/transport/SendOnceBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// Shorter than the idle time-outs services keep their connections open for (a few seconds at the
// least), so a connection is never reused after the service may have closed it.
constexpr int kIdleConnectionSeconds = 2;

// Two lengths that differ leave it open where the reply ends (the transport then reads on to the
// connection's end): such a reply is refused. The transport joins repeated headers with ", ".
bool hasConflictingLengths(const QNetworkReply& reply)
{
    const QList<QByteArray> lengths = reply.rawHeader("Content-Length").split(',');
    return std::any_of(lengths.begin(), lengths.end(),
                       [&](const QByteArray& length) { return length.trimmed() != lengths.first().trimmed(); });
}

} // namespace

OverConnection::OverConnection(std::optional<UrlRequest> request, OverConnectionDelegate* delegate)
    : request_(std::move(request))
    , delegate_(delegate)
{
}

OverConnection::~OverConnection()
{
    dropTask();
    timer_.reset();
    // A manager can only be deleted on its own thread, and not while its reply is still
    // announcing its end (a delegate may release the connection from that announcement).
    if (manager_ && (inFinish_ || manager_->thread() != QThread::currentThread()))
        manager_.release()->deleteLater();
}

void OverConnection::setCompletionQueue(DispatchQueue* queue)
{
    completionQueue_ = queue;
    if (queue && thread() != queue->context()->thread())
        moveToThread(queue->context()->thread());
}

void OverConnection::startConnection()
{
    if (running_ || !request_)
        return;
    running_ = true;
    if (!completionQueue_ || completionQueue_->isCurrent()) {
        begin();
        return;
    }
    completionQueue_->async(this, [this] {
        if (running_ && !task_)
            begin();
    });
}

void OverConnection::begin()
{
    body_.clear();
    error_.reset();
    response_.reset();
    success_ = false;
    timedOut_ = false;

    QNetworkRequest request(request_->url);
    // A redirect to another host ends the exchange with its status.
    NetworkPolicy::followSameOriginOnly(request);
    for (const auto& [name, value] : request_->headers)
        request.setRawHeader(name, value);
    // The transport's default type for a body sent without one; set here so it is explicit.
    if (!request_->body.isEmpty() && request_->header("Content-Type").isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = send(request);
    task_ = reply;

    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { takeBody(*reply); });
    connect(reply, &QNetworkReply::finished, this, [this] { finish(); });
    timer_ = std::make_unique<QTimer>();
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
        timedOut_ = true;
        if (task_)
            task_->abort();
    });
    timer_->start(static_cast<int>(timeoutInterval_ * 1000));
}

QNetworkReply* OverConnection::send(QNetworkRequest& request)
{
    // A connection left idle between runs may have been closed by the service meanwhile; it is
    // dropped before that, so a run's first request opens a fresh one instead of failing on it.
    // Requests of a run follow each other closely and share their connection.
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, kIdleConnectionSeconds);
    if (request_->body.isEmpty())
        return network().sendCustomRequest(request, request_->httpMethod, request_->body);
    // Sent once: a connection that closes without an answer ends the exchange as a failure
    // instead of the transport sending the call again (SendOnceBody).
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, request_->body.size());
    auto* body = new SendOnceBody(request_->body);
    QNetworkReply* reply = network().sendCustomRequest(request, request_->httpMethod, body);
    body->attachTo(reply);
    return reply;
}

QNetworkAccessManager& OverConnection::network()
{
    if (completionQueue_)
        return QueueNetworkManager::of(*completionQueue_->context());
    if (!manager_)
        manager_ = QueueNetworkManager::make();
    return *manager_;
}

void OverConnection::takeBody(QNetworkReply& reply)
{
    // Taken as it comes, a piece at a time through one buffer, so neither the reply's own buffer
    // nor a copy of what it holds ever has it all; a body that cannot be kept ends the exchange
    // at once.
    char piece[64 * 1024];
    for (qint64 read = 0; (read = reply.read(piece, sizeof piece)) > 0;) {
        if (!body_.append(QByteArray::fromRawData(piece, read))) {
            if (reply.isRunning())
                reply.abort();
            return;
        }
    }
}

void OverConnection::finish()
{
    QNetworkReply* reply = task_;
    if (!reply)
        return;
    timer_->stop();
    const QString address = request_ ? request_->url.toString() : QString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response_ = UrlResponse{reply->url(), status};
    if (reply->isOpen()) // closed after an abort
        takeBody(*reply);
    if (timedOut_)
        error_ = RequestError{address, NetworkErrorCode::kTimedOut, QStringLiteral("The request timed out."), {}};
    else if (hasConflictingLengths(*reply))
        error_ = RequestError{
            address, NetworkErrorCode::kBadServerResponse, QStringLiteral("The reply gave two different lengths."), {}};
    else if (!body_.finish())
        error_ = RequestError{
            address, NetworkErrorCode::kCannotWriteToFile, QStringLiteral("The reply could not be kept."), {}};
    else if (status != 0 && (status < 200 || status > 299))
        error_ = RequestError{address, status, reply->errorString(), {}};
    else if (reply->error() != QNetworkReply::NoError)
        error_ = RequestError{address, NetworkErrorCode::fromReplyError(reply->error()), reply->errorString(), {}};
    success_ = !error_;
    state_ = success_ ? EndedWithoutError : EndedWithError;

    // The exchange counts as running until the delegate has heard of its end.
    const QPointer<OverConnection> self(this);
    inFinish_ = true;
    if (delegate_)
        delegate_->didFinishConnection(this);
    if (!self)
        return;
    inFinish_ = false;
    dropTask();
}

void OverConnection::dropTask()
{
    running_ = false;
    if (timer_)
        timer_->stop();
    if (!task_)
        return;
    QNetworkReply* reply = task_;
    task_ = nullptr;
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void OverConnection::cancelConnection()
{
    if (!running_)
        return;
    dropTask();
    state_ = Cancelled;
    if (delegate_)
        delegate_->didCancelConnection(this);
}

void OverConnection::setRequest(std::optional<UrlRequest> request)
{
    cancelConnection();
    request_ = std::move(request);
}
