#pragma once
// One HTTP request as the request builders make it and the connection sends it: address,
// method, the headers in the order they were set, and the body bytes.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

struct UrlRequest {
    QUrl url;
    QByteArray httpMethod = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    void setHeader(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};
