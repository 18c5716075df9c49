#pragma once
// The namespaces a request envelope is written in, and the "{namespace}local" form in which the
// service compares the qualified names of element types, whatever prefixes a request binds.
#include <QString>

namespace SoapNamespaces {

inline constexpr const char* kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kEncoding = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr const char* kSchema = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kApacheMap = "http://xml.apache.org/xml-soap";
inline constexpr const char* kService = "urn:lumora";

inline QString expanded(const QString& namespaceUri, const QString& localName)
{
    return QLatin1Char('{') + namespaceUri + QLatin1Char('}') + localName;
}

inline QString schemaType(const char* localName)
{
    return expanded(kSchema, localName);
}

inline QString encodedArray()
{
    return expanded(kEncoding, "Array");
}

inline QString apacheMap()
{
    return expanded(kApacheMap, "Map");
}

} // namespace SoapNamespaces
