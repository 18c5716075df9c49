#pragma once
// Replies of the registration path turned into answer dictionaries, all values texts:
// {"result": "success", "pass": ...} when the reply holds userRegisterReturn; {"result": "fail",
// "error": fault text, "errorCode": fault code text} for a SOAP fault; {"result": "fail",
// "error": the parse-failure text, "errorCode": "3"} for anything else.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

class XMLParser {
public:
    static constexpr const char* requestUserRegister = "LWRequestUserRegister";

    // The parser of the request type; an unknown type gives the parse-failure answer.
    static QVariantMap parseDataOfType(const QByteArray& data, const QString& type);
    static QVariantMap parseForUserRegister(const QByteArray& data);
};
