#pragma once
// What the service accepts of each SOAP method, as a table: the method element's children in
// their order, the credentials first, each with the xsi:type it must carry (for an array, also
// the type of its items), and whether the call must come with a User-Agent. Registration is the
// one call with credentials of its own (no password) and no User-Agent.
#include <QString>
#include <vector>

struct ParamSchema {
    QString name;
    QString type; // expanded xsi:type
    QString itemType; // arrays only: the expanded type of every item
    bool required = true;
};

struct MethodSchema {
    std::vector<ParamSchema> params;
    bool needsUserAgent = true;
};

class RequestSchema {
public:
    // nullptr for a method the service does not know.
    static const MethodSchema* of(const QString& method);
};
