// The table of method schemas.
#include "service/RequestSchema.h"

#include "service/SoapNamespaces.h"

#include <QHash>

namespace {

using SoapNamespaces::schemaType;

// A required simple parameter, whose type name schemaType expands. Its type defaults to string.
ParamSchema text(const char* name, const char* type = "string")
{
    return {name, schemaType(type), {}, true};
}

ParamSchema array(const char* name, const QString& itemType, bool required = true)
{
    // An encoded array whose items must all have itemType. It is required unless stated otherwise.
    return {name, SoapNamespaces::encodedArray(), itemType, required};
}

// Left out when the whole list is wanted.
ParamSchema idList()
{
    // An optional array of int ids.
    return array("idList", schemaType("int"), false);
}

ParamSchema map(const char* name)
{
    return {name, SoapNamespaces::apacheMap(), {}, true};
}

MethodSchema withCredentials(std::vector<ParamSchema> params)
{
    // The credentials come first and in this order, because the validator checks the children's
    // order as well as their names.
    std::vector<ParamSchema> all{text("apiId"), text("login"), text("pass")};
    all.insert(all.end(), params.begin(), params.end());
    // true: every call built here must come with a User-Agent.
    return {all, true};
}

QHash<QString, MethodSchema> schemas()
{
    // One schema shared by the seven list getters, and another by the four uploads.
    const MethodSchema listGetter = withCredentials({idList()});
    const MethodSchema upload = withCredentials({array("list", SoapNamespaces::apacheMap())});
    // Every entry but userRegister starts with apiId, login and pass. userRegister has no pass and
    // needs no User-Agent.
    return {
        {"getUserIdByLogin", withCredentials({})},
        {"getRightAccess", withCredentials({})},
        {"getCurrentRevision", withCredentials({})},
        {"getChangeList", withCredentials({text("revision", "int")})},
        {"getCategoryList", listGetter},
        {"getSourceList", listGetter},
        {"getPlaceList", listGetter},
        {"getCurrencyList", listGetter},
        {"getTagList", listGetter},
        {"getAccumList", listGetter},
        {"getOrderList", listGetter},
        {"getRecordList", withCredentials({map("params"), idList()})},
        {"setPlaceList", upload},
        {"setCurrencyList", upload},
        {"setAccumList", upload},
        {"setRecordList", upload},
        {"deleteObject", withCredentials({text("id", "integer"), text("type")})},
        {"getBalance", withCredentials({map("params")})},
        {"parseTextData",
         withCredentials({text("defPlaceFromId"), text("defCatId"), text("defSrcId"), text("defPlaceToId"),
                          array("list", schemaType("string"))})},
        {"userRegister", {{text("apiId"), text("login"), text("name"), text("lang")}, false}},
    };
}

} // namespace

const MethodSchema* RequestSchema::of(const QString& method)
{
    // The table is built once, on the first call. Returned pointers point into it and stay valid
    // for the program's life.
    static const QHash<QString, MethodSchema> table = schemas();
    const auto found = table.constFind(method);
    return found == table.constEnd() ? nullptr : &found.value();
}
