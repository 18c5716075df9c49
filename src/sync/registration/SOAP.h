#pragma once
// The envelopes of the registration path: a fixed text per method, sent as a plain POST to the
// service address. Only `userRegister` travels this way. Unlike the catalogue's envelopes it
// has no credentials and no User-Agent of ours, and ends with a line feed. Its four values are
// XML-escaped, so a name or e-mail holding "&" or "<" cannot change the envelope's shape.
#include "sync/protocol/transport/UrlRequest.h"

#include <QString>

class SOAP {
public:
    static UrlRequest SOAPRequestUserRegisterLoginNameLanguage(const QString& apiId, const QString& login,
                                                               const QString& name, const QString& language);
};
