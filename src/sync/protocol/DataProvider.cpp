/*
 * Runs one exchange through the owned OverConnection and turns its end into state, status, error
 * and a delegate call. startConnection resets the per-exchange fields, checks canConnect, the
 * request and its address, then starts the connection and moves to Running; a start that fails is
 * told to the delegate on a later turn through scheduleCallDelegate. The connection then calls
 * back didFinishConnection or didCancelConnection; the first runs the subclass hooks before
 * telling the delegate directly. A state of Stopped silences every later delegate call, whichever
 * path it takes.
 */
#include "sync/protocol/DataProvider.h"

#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"
#include "sync/protocol/transport/NetworkErrorCode.h"

#include <QPointer>

DataProvider::DataProvider(DataProviderDelegate* delegate, DispatchQueue* completionQueue)
    : connection_(std::nullopt, this)
    , delegate_(delegate)
    , completionQueue_(completionQueue)
{
}

// Releasing a provider cancels its exchange without calling its delegate.
DataProvider::~DataProvider()
{
    state_ = Stopped;
}

RequestError DataProvider::errorWithCode(qint64 code, const QString& description, const QVariantMap& userInfo) const
{
    // With no request the domain is the empty text of a default QUrl.
    return RequestError{URL().toString(), code, description, userInfo};
}

bool DataProvider::startConnection()
{
    // Reset before any check, so the getters never show the status or success of the previous
    // exchange.
    responseStatusCode_ = 0;
    success_ = false;
    state_ = New;
    // A refused connection sets no error; the delegate learns of it from the CannotConnect state.
    if (!canConnect()) {
        state_ = CannotConnect;
        scheduleCallDelegate();
        return false;
    }
    if (!request())
        return failToStart(QStringLiteral("No request to send"));
    const QString scheme = URL().scheme();
    if (!URL().isValid() || URL().host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return failToStart(QStringLiteral("Bad server address"));
    if (connection_.active())
        return false;
    if (displayConnectionProgress_)
        showConnectionProgress();
    connection_.setCompletionQueue(completionQueue_);
    connection_.startConnection();
    error_.reset();
    parsedData_ = QVariant();
    state_ = Running;
    return true;
}

bool DataProvider::failToStart(const QString& reason)
{
    error_ = errorWithCode(NetworkErrorCode::kBadURL, reason);
    parsedData_ = QVariant();
    state_ = Failed;
    scheduleCallDelegate();
    return false;
}

void DataProvider::stopConnection()
{
    // Stopped first: the cancel that follows must not reach the delegate.
    state_ = Stopped;
    connection_.cancelConnection();
    if (displayConnectionProgress_)
        hideConnectionProgress();
}

void DataProvider::didFinishConnection(OverConnection* connection)
{
    if (state_ == Stopped)
        return;
    if (displayConnectionProgress_)
        hideConnectionProgress();
    response_ = connection->response();
    // A response without a status keeps the zero set at start, so the check below falls back to
    // the connection's own error.
    if (response_ && response_->statusCode != 0)
        responseStatusCode_ = response_->statusCode;
    if (connection->success()) {
        success_ = true;
    } else {
        // Example: a 404 reply builds the error from its body; a status of 0 or 250 on a failed
        // connection takes the connection's error.
        if (responseStatusCode_ != 0 && (responseStatusCode_ < 200 || responseStatusCode_ > 299))
            responseErrorParsing();
        else
            error_ = connection->error();
        state_ = Failed;
    }
    // processData runs on failure too, so a subclass checks success() itself.
    processData();
    if (!success_)
        showError();
    else
        saveDataToCache();
    // Failed is kept; Running becomes Finished before the delegate hears.
    if (state_ != Failed)
        state_ = Finished;
    callDelegate();
}

void DataProvider::responseErrorParsing()
{
    const QString body = QString::fromUtf8(receivedData());
    // An empty body falls back to the connection's error text; with neither, the description is
    // empty.
    const QString description =
        body.isEmpty() && connection_.error() ? connection_.error()->localizedDescription : body;
    error_ = errorWithCode(responseStatusCode_, description);
}

void DataProvider::didCancelConnection(OverConnection*)
{
    if (state_ == Stopped)
        return;
    state_ = Cancelled;
    scheduleCallDelegate();
}

void DataProvider::scheduleCallDelegate()
{
    // Posted to the completion queue, or to the main queue without one, with the provider as
    // context.
    const auto call = [this] { callDelegate(); };
    if (completionQueue_)
        completionQueue_->async(this, call);
    else
        MainQueue::async(this, call);
}

void DataProvider::callDelegate()
{
    // A stop silences also an end told on a later turn (a request that could not start).
    if (state_ == Stopped || !delegate_)
        return;
    const QPointer<DataProvider> self(this);
    delegate_->didFinishDataProviding(this);
    // The delegate may release the provider when it hears of the end.
    if (!self || !success_ || !delegate_)
        return;
    delegate_->dataProviderSuccessDeliverData(this, deliveredData());
}
