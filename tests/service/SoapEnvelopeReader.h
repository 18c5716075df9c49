#pragma once
// Reads a request envelope into a SoapRequest. Parsing never substitutes entities, never
// touches the network and refuses any document type declaration; the application's list
// head uses a prefix ("soap-enc") that it never declares, so namespace errors are tolerated
// and elements are matched by the names they are written with. Type attributes are kept with
// their prefixes resolved, for the schema check that follows.
#include "service/SoapRequest.h"

#include <QByteArray>
#include <optional>

class SoapEnvelopeReader {
public:
    // The call, or nullopt with the reason in error when the body is not a SOAP envelope
    // holding one method element.
    static std::optional<SoapRequest> read(const QByteArray& body, QString* error);
};
