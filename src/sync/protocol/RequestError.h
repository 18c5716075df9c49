#pragma once
// The failure of one request: the request's absolute address as domain, a code (SOAP fault
// code, HTTP status or URL-loading code), the text shown for it, and further details (the
// fault's own fields).
#include <QString>
#include <QVariantMap>

struct RequestError {
    QString domain;
    qint64 code = 0;
    QString localizedDescription;
    QVariantMap userInfo;
};
