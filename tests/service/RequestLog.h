#pragma once
// Every request the service received, in arrival order, for tests to assert on: the method
// (SOAP method name, or the web channel's name), the path with query, the headers and the body.
// Kept in memory only. Thread-safe.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <mutex>

struct LoggedRequest {
    QString method;
    QString target;                    // path and query as requested
    QMap<QString, QString> headers;    // names in lower case
    QByteArray body;
};

class RequestLog {
public:
    void append(const LoggedRequest& request);
    QList<LoggedRequest> entries() const;
    // The entries of one method, in arrival order.
    QList<LoggedRequest> entries(const QString& method) const;
    void clear();

private:
    mutable std::mutex mutex_;
    QList<LoggedRequest> entries_;
};
