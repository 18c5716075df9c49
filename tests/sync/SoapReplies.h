/*
 * Builds service-style reply texts for the provider tests. soapReply wraps a body in an XML prolog
 * and an envelope declaring the SOAP, service, schema and instance namespaces. soapFault and
 * revisionReply build their own bodies and pass them through soapReply.
 */
#pragma once
// Reply texts as the service sends them, for the provider tests.
#include <QByteArray>

inline QByteArray soapReply(const QByteArray& body)
{
    // The body sits directly between the Body tags with no newlines around it, unlike the request
    // envelopes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:lumora\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<SOAP-ENV:Body>" +
        body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

inline QByteArray soapFault(const QByteArray& code, const QByteArray& text)
{
    return soapReply("<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" + text +
                     "</faultstring></SOAP-ENV:Fault>");
}

inline QByteArray revisionReply(const QByteArray& revision)
{
    return soapReply("<ns1:getCurrentRevisionResponse><getCurrentRevisionReturn xsi:type=\"xsd:string\">" + revision +
                     "</getCurrentRevisionReturn></ns1:getCurrentRevisionResponse>");
}
