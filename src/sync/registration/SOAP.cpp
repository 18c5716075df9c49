/*
 * Builds the POST request for userRegister: the four values, each XML-escaped, fill a fixed method
 * element that goes between the shared envelope head and tail, addressed to the current
 * environment's server address.
 */
#include "sync/registration/SOAP.h"

#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/protocol/xml/XmlEscaping.h"

UrlRequest SOAP::SOAPRequestUserRegisterLoginNameLanguage(const QString& apiId, const QString& login,
                                                          const QString& name, const QString& language)
{
    const QString method = QStringLiteral("<ns1:userRegister>\n<apiId xsi:type=\"xsd:string\">%1</apiId>\n"
                                          "<login xsi:type=\"xsd:string\">%2</login>\n"
                                          "<name xsi:type=\"xsd:string\">%3</name>\n"
                                          "<lang xsi:type=\"xsd:string\">%4</lang>\n</ns1:userRegister>\n")
                               .arg(xmlEscaped(apiId), xmlEscaped(login), xmlEscaped(name), xmlEscaped(language));
    UrlRequest request;
    request.url = QUrl(ProtocolEnvironment::current().serverAddress());
    request.httpMethod = "POST";
    // The body is the envelope head, the method text in UTF-8, the tail and a closing line feed;
    // no header is set here.
    request.body = QByteArray(RequestBuilder::kEnvelopeHead) + method.toUtf8() +
        QByteArray(RequestBuilder::kEnvelopeTail) + QByteArray("\n");
    return request;
}
