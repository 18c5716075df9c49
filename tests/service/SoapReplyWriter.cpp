// Reply envelopes of the service.
#include "service/SoapReplyWriter.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// The head declares every prefix the body uses (xsi, xsd, ns1, ns2, SOAP-ENC) and leaves the Body
// open. kTail closes it, so writers supply only whole elements.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:lumora\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:ns2=\"http://xml.apache.org/xml-soap\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n<SOAP-ENV:Body>";
const char kTail[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

QString xmlEscaped(const QString& text)
{
    // Apostrophes are left alone, so escaped text goes only into double-quoted attributes and
    // element content.
    return text.toHtmlEscaped(); // & < > " as entities: what XML text and attributes need
}

void writeValue(QString& out, const QString& name, const QVariant& value)
{
    // Maps and lists are tested before nulls and strings. Map values and list items are written by
    // recursion, so nesting is reproduced at any depth.
    if (value.typeId() == QMetaType::QVariantMap) {
        out += QStringLiteral("<%1 xsi:type=\"ns2:Map\">").arg(name);
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so items go out sorted by key and no key appears
        // twice.
        for (auto it = map.begin(); it != map.end(); ++it) {
            out += QStringLiteral("<item><key xsi:type=\"xsd:string\">%1</key>").arg(xmlEscaped(it.key()));
            writeValue(out, QStringLiteral("value"), it.value());
            out += QStringLiteral("</item>");
        }
        out += QStringLiteral("</%1>").arg(name);
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        // The count in the brackets is the list size: three items give "ns2:Map[3]".
        out += QStringLiteral("<%1 SOAP-ENC:arrayType=\"ns2:Map[%2]\" xsi:type=\"SOAP-ENC:Array\">")
                   .arg(name)
                   .arg(list.size());
        for (const QVariant& item : list)
            writeValue(out, QStringLiteral("item"), item);
        out += QStringLiteral("</%1>").arg(name);
    } else if (value.isNull()) {
        out += QStringLiteral("<%1 xsi:nil=\"true\"/>").arg(name);
    } else {
        // Traced: "a<b" becomes "a&lt;b" in HTML form and "a&amp;lt;b" in the XML. The XML parser
        // turns that back into "a&lt;b" for the application's HTML decoding.
        out += QStringLiteral("<%1 xsi:type=\"xsd:string\">%2</%1>")
                   .arg(name, xmlEscaped(SoapReplyWriter::htmlEscaped(value.toString())));
    }
}

QByteArray envelope(const QString& body)
{
    // The text goes out as UTF-8, matching the encoding the head declares.
    return QByteArray(kHead) + body.toUtf8() + QByteArray(kTail);
}

} // namespace

QByteArray SoapReplyWriter::result(const QString& method, const QVariant& value)
{
    // The method name goes into the element names unescaped: "getData" gives
    // "<ns1:getDataResponse><getDataReturn …>".
    QString body = QStringLiteral("<ns1:%1Response>").arg(method);
    writeValue(body, method + QStringLiteral("Return"), value);
    body += QStringLiteral("</ns1:%1Response>").arg(method);
    return envelope(body);
}

QByteArray SoapReplyWriter::withoutResult(const QString& method)
{
    return envelope(QStringLiteral("<ns1:%1Response></ns1:%1Response>").arg(method));
}

QByteArray SoapReplyWriter::fault(const QString& code, const QString& message)
{
    // Code and message are XML-escaped only, without the HTML step that result texts take.
    return envelope(QStringLiteral("<SOAP-ENV:Fault><faultcode>%1</faultcode><faultstring>%2</faultstring>"
                                   "</SOAP-ENV:Fault>")
                        .arg(xmlEscaped(code), xmlEscaped(message)));
}

QString SoapReplyWriter::htmlEscaped(const QString& text)
{
    QString escaped;
    // The result is never shorter than the input, so the input's size is a lower bound for it.
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '\'':
            // Traced: "it's" becomes "it\&#039;s".
            escaped += QStringLiteral("\\&#039;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
