#pragma once
// The test side of the exchange: posts texts to a running stand-in and reads the reply the way
// the application does (the first "<method>Return" element folded into text, map, list or
// null; a SOAP-ENV:Fault's code and string), plus a fixture that starts a service per test.
#include "EnvelopeTexts.h"
#include "service/StandinService.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <string>

struct SoapReply {
    bool delivered = false; // an HTTP reply arrived
    int status = 0;
    QByteArray body;
    bool wellFormed = false;
    bool hasResult = false;
    QVariant result;
    QString faultCode; // empty without a fault
    QString faultString;

    bool isFault() const { return !faultCode.isEmpty(); }
    QVariantMap map() const { return result.toMap(); }
    QVariantList list() const { return result.toList(); }
    QString text() const { return result.toString(); }
};

// Posted with the given User-Agent; an empty one counts as none.
SoapReply postSoap(int port, const QString& method, const QByteArray& body,
                   const std::string& userAgent = "ver. 1.0, app. standin-tests, Linux 6.1");
// The application's second decoding of reply texts (the HTML entities the service stores).
QString replaceHtmlCodes(const QString& text);

class StandinTest : public ::testing::Test {
public:
    static constexpr const char* kAnna = "anna@example.org";
    static constexpr const char* kBoris = "boris@example.org";
    static constexpr const char* kPassword = "secret";

protected:
    void SetUp() override;

    // Anna's account and family, and Boris as a second member of it.
    void addFamilyOfTwo();
    SoapReply call(const QString& method, const QString& params = {}, const QString& login = kAnna,
                   const QString& password = kPassword);
    SoapReply post(const std::string& path, const std::string& body, const std::string& contentType);

    StandinService service;
    qint64 familyId = 0;
};
