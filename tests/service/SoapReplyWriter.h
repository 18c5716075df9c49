#pragma once
// Writes reply envelopes the way the application reads them: the result element
// "<method>Return" in no namespace inside "ns1:<method>Response"; a QString is a text, a
// QVariantMap an Apache map of item/key/value, a QVariantList a SOAP array of "item"
// elements, and a null QVariant an empty (nil) element. Texts go out HTML-escaped and then
// XML-escaped, as the service stores texts, so they survive the application's two decodings.
// Faults use the literal "SOAP-ENV" prefix with unqualified faultcode and faultstring.
#include <QByteArray>
#include <QString>
#include <QVariant>

class SoapReplyWriter {
public:
    static QByteArray result(const QString& method, const QVariant& value);
    // An envelope whose body has the response wrapper but no result element.
    static QByteArray withoutResult(const QString& method);
    static QByteArray fault(const QString& code, const QString& message);

    // "&", "<", ">", '"' and "'" (as a backslash and the numeric entity) in HTML form.
    static QString htmlEscaped(const QString& text);
};
