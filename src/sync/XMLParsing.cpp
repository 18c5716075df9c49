/*
 * Turns an XML reply into NodeDescription trees and then into a QVariant. readDocument parses the
 * reply with libxml2 and refuses any document with a DOCTYPE. nodesFromXMLData takes either the
 * root or the nodes an XPath expression matches and describes each with XmlNodeDescriber, and
 * parseXmlXPathExpression folds them with XmlFolding. Namespace prefixes and the key/value names
 * set on the object beforehand apply to every later parse. For large replies with no nested
 * matches the describer runs in its freeing mode, and isCleanNodes_ records whether that mode was
 * chosen for the last parse.
 */
#include "sync/XMLParsing.h"

#include "sync/ProtocolEnvironment.h"
#include "sync/XmlFolding.h"
#include "sync/XmlNodeDescriber.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QSet>

#include <climits>
#include <memory>
#include <mutex>

namespace {

void initialiseLibraryOnce()
{
    // call_once keeps xmlInitParser to a single run even when replies are parsed on several
    // threads at once.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// A DOCTYPE is where entity expansion and external loads come from: the first sign of one
// stops the parse, and the reply counts as unreadable.
void refuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    // The context argument is the parser context; its _private points at the sawDoctype flag that
    // readDocument set before parsing.
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

// Installed as the XPath error handler so that a bad expression reports nothing; its null result
// is then taken as no match.
void ignoreStructuredError(void*, xmlErrorPtr) {}

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document readDocument(const QByteArray& xml)
{
    // Refuses empty input and anything over INT_MAX bytes, because the libxml2 call takes the
    // length as an int; e.g. a 3 GiB reply returns null instead of having its length cut by the
    // cast.
    if (xml.isEmpty() || xml.size() > INT_MAX)
        return nullptr;
    initialiseLibraryOnce();
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> parser(
        xmlCreateMemoryParserCtxt(xml.constData(), static_cast<int>(xml.size())), xmlFreeParserCtxt);
    if (!parser || !parser->sax)
        return nullptr;
    bool sawDoctype = false;
    parser->_private = &sawDoctype;
    // The internalSubset callback fires at any <!DOCTYPE>, so the parse stops there.
    parser->sax->internalSubset = refuseDoctype;
    // NONET forbids network loads; the two error flags silence libxml2's own reports, and failure
    // is read from wellFormed instead.
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser.get());
    // Takes the partial or complete tree so that it is freed on every return below; clearing myDoc
    // leaves Document as its only owner.
    Document doc(parser->myDoc);
    parser->myDoc = nullptr;
    // A well-formedness or namespace error, the callback's flag, or a subset that reached the tree
    // all discard the document.
    if (!parser->wellFormed || !parser->nsWellFormed || sawDoctype || (doc && (doc->intSubset || doc->extSubset)))
        return nullptr;
    return doc;
}

// In the freeing mode a match nested inside another match would be freed while its ancestor
// is described, before its own turn comes; such a set is converted without freeing.
bool hasNestedMatches(const xmlNodeSet* nodes)
{
    // Collects every match first so that each ancestor walk is a set lookup; e.g. matching <a> and
    // its child <b> makes <b>'s walk meet <a> and return true.
    QSet<const xmlNode*> matched;
    for (int i = 0; i < nodes->nodeNr; ++i)
        matched.insert(nodes->nodeTab[i]);
    for (int i = 0; i < nodes->nodeNr; ++i) {
        // Namespace entries in a node set are not element nodes and have no parent chain to walk,
        // so they are skipped.
        if (nodes->nodeTab[i]->type == XML_NAMESPACE_DECL)
            continue;
        for (const xmlNode* up = nodes->nodeTab[i]->parent; up; up = up->parent) {
            if (matched.contains(up))
                return true;
        }
    }
    return false;
}

} // namespace

XMLParsing::XMLParsing() = default;

void XMLParsing::registerNameSpaceUri(const QString& prefix, const QString& uri)
{
    // An empty URI registers nothing.
    if (!uri.isEmpty())
        namespaces_.insert(prefix, uri);
}

void XMLParsing::setMappingKeyNameValueName(const QString& keyName, const QString& valueName)
{
    // Both names are cleared first, so a pair with either name empty turns the key/value mapping
    // off instead of keeping the previous pair.
    keyName_.clear();
    valueName_.clear();
    if (!keyName.isEmpty() && !valueName.isEmpty()) {
        keyName_ = keyName;
        valueName_ = valueName;
    }
}

std::optional<std::vector<NodeDescription>> XMLParsing::nodesFromXMLData(const QByteArray& xml, const QString& xpath)
{
    Document doc = readDocument(xml);
    if (!doc)
        return std::nullopt;
    const auto decode = ProtocolEnvironment::current().replaceHTMLCodes;

    // A null xpath, which parseXmlNodeName passes for an empty node name, means the root element
    // is described on its own.
    if (xpath.isNull()) {
        xmlNode* root = xmlDocGetRootElement(doc.get());
        if (!root)
            return std::nullopt;
        // The root path never frees nodes as it describes them.
        XmlNodeDescriber describer(decode, false);
        auto description = describer.describe(root, nullptr);
        if (!description)
            return std::nullopt;
        std::vector<NodeDescription> nodes;
        nodes.push_back(std::move(*description));
        return nodes;
    }

    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(doc.get()), xmlXPathFreeContext);
    if (!context)
        return std::nullopt;
    context->error = ignoreStructuredError;
    // The UTF-8 temporaries stay alive until each registering call returns.
    for (auto it = namespaces_.cbegin(); it != namespaces_.cend(); ++it)
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(it.key().toUtf8().constData()),
                           reinterpret_cast<const xmlChar*>(it.value().toUtf8().constData()));
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.toUtf8().constData()), context.get()),
        xmlXPathFreeObject);
    // Any result other than a non-empty node set, such as a number, a string or a failed
    // evaluation, counts as no match.
    if (!found || found->type != XPATH_NODESET || !found->nodesetval || found->nodesetval->nodeNr == 0)
        return std::nullopt;

    const xmlNodeSet* matches = found->nodesetval;
    // Freeing mode needs a nonzero limit, a reply larger than that limit and no match nested
    // inside another; e.g. with a limit of 1,000,000, a 2 MB reply with two sibling matches frees,
    // while the same reply matching <a> and its child does not.
    isCleanNodes_ = freeMemoryUpLimit_ != 0 && quint64(xml.size()) > freeMemoryUpLimit_ && !hasNestedMatches(matches);
    XmlNodeDescriber describer(decode, isCleanNodes_);
    std::vector<NodeDescription> nodes;
    for (int i = 0; i < matches->nodeNr; ++i) {
        // A match the describer cannot describe is skipped; only a set in which every match is
        // skipped returns null.
        if (auto description = describer.describe(matches->nodeTab[i], nullptr))
            nodes.push_back(std::move(*description));
    }
    if (nodes.empty())
        return std::nullopt;
    return nodes;
}

std::optional<QVariant> XMLParsing::parseXmlXPathExpression(const QByteArray& xml, const QString& xpath)
{
    auto nodes = nodesFromXMLData(xml, xpath);
    if (!nodes)
        return std::nullopt;
    const XmlFolding folding(keyName_, valueName_, arrayItemSign_);
    QVariant result = folding.parseNodeArray(*nodes);
    // Nulls are pruned from the folded value unless empty nodes are admitted.
    if (!isAdmitEmptyNodes_)
        XmlFolding::pruneNulls(result);
    return result;
}

std::optional<QVariant> XMLParsing::parseXmlNodeName(const QByteArray& xml, const QString& nodeName)
{
    // A named node is searched for anywhere in the document, e.g. "item" becomes "//item"; an
    // empty name gives a null string and so takes the root path.
    const QString xpath = nodeName.isEmpty() ? QString() : QStringLiteral("//") + nodeName;
    std::optional<QVariant> result = parseXmlXPathExpression(xml, xpath);
    if (result && result->typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = result->toMap();
        // A single-key map is unwrapped to its value, e.g. {"item": x} returns x; any other result
        // comes back unchanged.
        if (map.size() == 1)
            return map.first();
    }
    return result;
}
