#pragma once
// For a fixture's lifetime, a stand-in for the text utilities' decoder that shows: it decodes one
// level of "&amp;", so a test sees whether a reading applies the decoder. The defaults come back
// when the fixture goes.
#include "sync/protocol/ProtocolEnvironment.h"

class AmpDecodingEnvironment {
public:
    AmpDecodingEnvironment()
    {
        ProtocolEnvironment environment;
        environment.replaceHTMLCodes = [](const QString& text) {
            return QString(text).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        };
        ProtocolEnvironment::install(environment);
    }
    ~AmpDecodingEnvironment() { ProtocolEnvironment::install(ProtocolEnvironment::defaults()); }
    AmpDecodingEnvironment(const AmpDecodingEnvironment&) = delete;
    AmpDecodingEnvironment& operator=(const AmpDecodingEnvironment&) = delete;
};
