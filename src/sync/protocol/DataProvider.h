#pragma once
// One server call as an object: holds one request, runs it once through its OverConnection,
// keeps the raw reply, lets a subclass turn it into parsed data and reports the end to its
// delegate on the completion queue. No retries: a failure is reported once and the caller
// decides. A provider is driven from one queue at a time.
//
// A provider that cannot start (no request, an address that is not http or https) fails:
// startConnection answers false with the reason in error(), and the delegate hears of the
// failure on the next turn of the event loop (unless it was stopped meanwhile), so nobody waits
// for it forever.
//
// A QObject that lives on its completion queue (without one, on the main thread), where it is
// made, driven and released: what it schedules for itself dies with it.
#include "sync/protocol/DataProviderDelegate.h"
#include "sync/protocol/transport/OverConnection.h"

#include <QObject>
#include <QVariant>

#include <optional>

class DispatchQueue;

class DataProvider : public QObject, public OverConnectionDelegate {
public:
    enum State : qint32 {
        New = 0,
        CannotConnect = 1,
        Running = 2,
        Stopped = 3,
        Cancelled = 4,
        Failed = 5,
        Finished = 6
    };

    DataProvider(DataProviderDelegate* delegate, DispatchQueue* completionQueue);
    ~DataProvider() override;
    DataProvider(const DataProvider&) = delete;
    DataProvider& operator=(const DataProvider&) = delete;

    virtual bool startConnection();
    // Cancels and marks the provider stopped; the delegate hears nothing more of this exchange.
    void stopConnection();

    OverConnection& overConnection() { return connection_; }
    const std::optional<UrlRequest>& request() const { return connection_.request(); }
    void setRequest(std::optional<UrlRequest> request) { connection_.setRequest(std::move(request)); }
    QUrl URL() const { return request() ? request()->url : QUrl(); }
    QByteArray receivedData() const { return connection_.receivedData(); }
    const ReplyBody& body() const { return connection_.body(); }

    int responseStatusCode() const { return responseStatusCode_; }
    bool success() const { return success_; }
    State state() const { return state_; }
    bool displayConnectionProgress() const { return displayConnectionProgress_; }
    void setDisplayConnectionProgress(bool display) { displayConnectionProgress_ = display; }
    const std::optional<UrlResponse>& response() const { return response_; }
    const std::optional<RequestError>& error() const { return error_; }
    // What the subclass made of the reply; an invalid QVariant when nothing.
    const QVariant& parsedData() const { return parsedData_; }
    DispatchQueue* completionQueue() const { return completionQueue_; }
    DataProviderDelegate* delegate() const { return delegate_; }
    void setDelegate(DataProviderDelegate* delegate) { delegate_ = delegate; }

    void didFinishConnection(OverConnection* connection) override;
    void didCancelConnection(OverConnection* connection) override;

protected:
    virtual bool canConnect() { return true; }
    virtual void showConnectionProgress() { }
    virtual void hideConnectionProgress() { }
    virtual void processData() { }
    virtual void showError() { }
    virtual void saveDataToCache() { }
    // A reply with a status outside 200-299: the error carries the status as code and the
    // body text, when there is one, as description.
    virtual void responseErrorParsing();
    // Handed to dataProviderSuccessDeliverData: the raw bytes here, parsed data in subclasses.
    virtual QVariant deliveredData() const { return receivedData(); }

    void setSuccess(bool success) { success_ = success; }
    void setError(std::optional<RequestError> error) { error_ = std::move(error); }
    void setParsedData(QVariant data) { parsedData_ = std::move(data); }
    // An error of this layer: the request's absolute address as domain.
    RequestError errorWithCode(qint64 code, const QString& description, const QVariantMap& userInfo = {}) const;

private:
    bool failToStart(const QString& reason);
    void callDelegate();
    void scheduleCallDelegate();

    OverConnection connection_;
    int responseStatusCode_ = 0;
    bool success_ = false;
    State state_ = New;
    bool displayConnectionProgress_ = true;
    std::optional<UrlResponse> response_;
    std::optional<RequestError> error_;
    DataProviderDelegate* delegate_;
    QVariant parsedData_;
    DispatchQueue* completionQueue_;
};
