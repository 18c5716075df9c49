#pragma once
// The failure of one request: the request's absolute address as domain, a code (SOAP fault
// code, HTTP status or URL-loading code), the text shown for it, and further details (the
// fault's own fields).
#include <QString>
#include <QVariantMap>

// The details of an answer that came from the service but could not be used: what in it does not
// fit, for the error report, and the key of the field that could not be read, where one is known.
namespace RequestErrorKey {
inline const QString failureReason = QStringLiteral("NSLocalizedFailureReason");
inline const QString unreadableField = QStringLiteral("unreadableField");
} // namespace RequestErrorKey

struct RequestError {
    QString domain;
    qint64 code = 0;
    QString localizedDescription;
    QVariantMap userInfo;
};
