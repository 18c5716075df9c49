// Checks of a call against its method's schema.
#include "service/RequestValidator.h"

#include "service/RequestSchema.h"
#include "service/SoapNamespaces.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

using Refusal = std::optional<QString>;
using SoapNamespaces::schemaType;

// The lexical forms of the simple types a request may carry. "int" is read as any integer:
// user ids travel typed int as thirteen-digit ident strings.
const QHash<QString, QRegularExpression>& simpleTypes()
{
    // Built once. Each pattern is anchored, so the whole trimmed text must match.
    // DotMatchesEverything lets a string value span lines.
    static const QHash<QString, QRegularExpression> types = [] {
        const auto pattern = [](const char* text) {
            return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(text)),
                                      QRegularExpression::DotMatchesEverythingOption);
        };
        // There is no range limit, so a thirteen-digit ident string passes as an int.
        const QRegularExpression integer = pattern("[+-]?[0-9]+");
        return QHash<QString, QRegularExpression>{
            {schemaType("string"), pattern(".*")},
            {schemaType("int"), integer},
            {schemaType("integer"), integer},
            {schemaType("boolean"), pattern("true|false|1|0")},
            {schemaType("float"), pattern("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?|[+-]?INF|NaN")},
        };
    }();
    return types;
}

// An expanded name as the application's envelope head would write it.
QString shown(const QString& type)
{
    // Only these three namespaces get a prefix. Any other type is shown in its expanded form.
    static const QHash<QString, QString> prefixes = {
        {SoapNamespaces::kSchema, "xsd"}, {SoapNamespaces::kEncoding, "SOAP-ENC"}, {SoapNamespaces::kApacheMap, "ns2"}};
    // Matches an expanded name "{namespace}local" and captures the namespace and the local part.
    static const QRegularExpression form(QStringLiteral("^\\{([^}]*)\\}(.*)$"));
    const QRegularExpressionMatch match = form.match(type);
    if (!match.hasMatch() || !prefixes.contains(match.captured(1)))
        return type;
    return prefixes.value(match.captured(1)) + QLatin1Char(':') + match.captured(2);
}

Refusal checkValue(const SoapNode& node, const QString& type, const QString& where)
{
    if (!node.children.empty())
        return QStringLiteral("%1 holds elements where a %2 is due").arg(where, shown(type));
    // The text is trimmed before matching, so " 12 " is a valid int. The message quotes the
    // untrimmed text.
    if (!simpleTypes().value(type).match(node.text.trimmed()).hasMatch())
        return QStringLiteral("%1 is not a valid %2: \"%3\"").arg(where, shown(type), node.text);
    return std::nullopt;
}

Refusal checkMap(const SoapNode& node, const QString& where)
{
    QSet<QString> keys;
    for (size_t i = 0; i < node.children.size(); ++i) {
        const SoapNode& item = node.children[i];
        const QString at = QStringLiteral("%1/item[%2]").arg(where).arg(i + 1);
        // Each child must be an "item" with exactly two children, first "key" and then "value".
        if (item.name != "item" || item.children.size() != 2 || item.children[0].name != "key" ||
            item.children[1].name != "value")
            return QStringLiteral("%1 is not an item of a key and a value").arg(at);
        const SoapNode& key = item.children[0];
        const SoapNode& value = item.children[1];
        // A key must be typed xsd:string, must hold no elements and must not be blank.
        if (key.type != schemaType("string") || key.text.trimmed().isEmpty() || !key.children.empty())
            return QStringLiteral("%1/key is not a named xsd:string").arg(at);
        // Keys are compared after trimming, so " a" repeats "a".
        if (keys.contains(key.text.trimmed()))
            return QStringLiteral("%1 repeats the key %2").arg(at, key.text.trimmed());
        keys.insert(key.text.trimmed());
        // A nil value with no content passes without any xsi:type.
        if (value.nil && value.children.empty() && value.text.isEmpty())
            continue;
        // A value must carry one of the five simple types in the table.
        if (!simpleTypes().contains(value.type))
            return QStringLiteral("%1/value has no simple xsi:type (\"%2\")").arg(at, shown(value.type));
        if (Refusal wrong = checkValue(value, value.type, at + QStringLiteral("/value")))
            return wrong;
    }
    return std::nullopt;
}

Refusal checkTyped(const SoapNode& node, const QString& type, const QString& itemType, const QString& where);

Refusal checkArray(const SoapNode& node, const QString& itemType, const QString& where)
{
    // For example, three int items must be announced as the expanded int type followed by "[3]".
    // An empty array announces "[0]".
    const QString announced = QStringLiteral("%1[%2]").arg(itemType).arg(node.children.size());
    if (node.arrayType != announced)
        return QStringLiteral("%1 announces \"%2\" but holds %3[%4]")
            .arg(where, shown(node.arrayType), shown(itemType))
            .arg(node.children.size());
    for (size_t i = 0; i < node.children.size(); ++i) {
        const SoapNode& item = node.children[i];
        // The position is numbered from 1 and uses the child's own name, so a wrongly named child
        // is reported under that name.
        const QString at = QStringLiteral("%1/%2[%3]").arg(where, item.name).arg(i + 1);
        if (item.name != "item")
            return QStringLiteral("%1 is not an array item").arg(at);
        // Each item is checked as a typed node against the array's item type.
        if (Refusal wrong = checkTyped(item, itemType, {}, at))
            return wrong;
    }
    return std::nullopt;
}

// The xsi:type first, then the content that type calls for.
Refusal checkTyped(const SoapNode& node, const QString& type, const QString& itemType, const QString& where)
{
    // A missing type is reported before a wrong one.
    if (node.type.isEmpty())
        return QStringLiteral("%1 has no xsi:type").arg(where);
    if (node.type != type)
        return QStringLiteral("%1 has xsi:type \"%2\" where %3 is due").arg(where, shown(node.type), shown(type));
    // The type chooses the content check: an array, an Apache map or a simple value.
    if (type == SoapNamespaces::encodedArray())
        return checkArray(node, itemType, where);
    if (type == SoapNamespaces::apacheMap())
        return checkMap(node, where);
    return checkValue(node, type, where);
}

// The first required parameter in [from, to), if any.
const ParamSchema* firstRequired(std::vector<ParamSchema>::const_iterator from,
                                 std::vector<ParamSchema>::const_iterator to)
{
    const auto found = std::find_if(from, to, [](const ParamSchema& param) { return param.required; });
    return found == to ? nullptr : &*found;
}

// Walks the children in order. next is the first schema parameter not yet matched, and each child
// must name a parameter at or after it. With apiId, login, pass and an optional idList, the
// children apiId and pass give "login is missing before pass". A second idList gives "idList is
// repeated or out of order".
Refusal checkParams(const std::vector<SoapNode>& nodes, const std::vector<ParamSchema>& params)
{
    auto next = params.begin();
    for (const SoapNode& node : nodes) {
        const auto named = [&node](const ParamSchema& param) { return param.name == node.name; };
        const auto found = std::find_if(next, params.end(), named);
        if (found == params.end()) {
            if (std::any_of(params.begin(), params.end(), named))
                return QStringLiteral("%1 is repeated or out of order").arg(node.name);
            return QStringLiteral("%1 is not a parameter of the method").arg(node.name);
        }
        // A required parameter skipped between next and the matched one is missing. Optional ones
        // may be skipped.
        if (const ParamSchema* missing = firstRequired(next, found))
            return QStringLiteral("%1 is missing before %2").arg(missing->name, node.name);
        if (Refusal wrong = checkTyped(node, found->type, found->itemType, node.name))
            return wrong;
        next = found + 1;
    }
    // Required parameters after the last child are missing too. An optional idList may be left out
    // at the end.
    if (const ParamSchema* missing = firstRequired(next, params.end()))
        return QStringLiteral("%1 is missing").arg(missing->name);
    return std::nullopt;
}

} // namespace

// The checks run in order: known method, service namespace, User-Agent, parameters. The first
// refusal is returned, and nullopt means the call is taken.
std::optional<QString> RequestValidator::refusal(const SoapRequest& request, const QString& userAgent)
{
    const MethodSchema* schema = RequestSchema::of(request.method);
    if (!schema)
        return QStringLiteral("Unknown method %1").arg(request.method);
    if (request.methodNamespace != QLatin1String(SoapNamespaces::kService))
        return QStringLiteral("The method element is not in the namespace %1").arg(SoapNamespaces::kService);
    // A User-Agent of only blanks counts as absent.
    if (schema->needsUserAgent && userAgent.trimmed().isEmpty())
        return QStringLiteral("The request has no User-Agent");
    return checkParams(request.params, schema->params);
}
