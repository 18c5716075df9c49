#pragma once
// Holds a SOAP call to its method's schema as strictly as an encoded SOAP service does, so that
// a fault in how the application writes a request shows as a refusal instead of passing
// unseen: the method in the service's namespace, a User-Agent where one is due, the children
// in order (credentials first) with none unknown, missing or repeated, every xsi:type present
// and right, values readable as their type, arrays announcing the count of their items, and
// maps of key/value items with unique keys.
#include "service/SoapRequest.h"

#include <optional>

class RequestValidator {
public:
    // Why the service refuses the call, or nullopt when it is written as its method asks.
    static std::optional<QString> refusal(const SoapRequest& request, const QString& userAgent);
};
