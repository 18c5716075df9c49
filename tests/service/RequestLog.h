#pragma once
// Every request the service received, in arrival order, for tests to assert on: the method
// (SOAP method name, or the web channel's name), the path with query, the headers, the body and,
// for a request the service refused as malformed, why. Kept in memory only. Thread-safe.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <mutex>

struct LoggedRequest {
    QString method;
    QString target; // path and query as requested
    QMap<QString, QString> headers; // names in lower case
    QByteArray body;
    QString refusal; // empty when the request was taken
};

class RequestLog {
public:
    void append(const LoggedRequest& request);
    QList<LoggedRequest> entries() const;
    // The entries of one method, in arrival order.
    QList<LoggedRequest> entries(const QString& method) const;
    // The requests refused as malformed, in arrival order.
    QList<LoggedRequest> refusals() const;
    // One line per refused request ("method: why"); empty when every request was taken.
    QString refusalReport() const;
    void clear();

private:
    QList<LoggedRequest> matching(const std::function<bool(const LoggedRequest&)>& wanted) const;

    mutable std::mutex mutex_;
    QList<LoggedRequest> entries_;
};
