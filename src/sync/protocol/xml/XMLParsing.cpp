/*
 * Turns a parsed reply into QVariants. nodesFromXMLData() picks the nodes: the root for a null
 * XPath, otherwise the XPath matches under the registered prefixes. XmlNodeDescriber turns each
 * picked node into a NodeDescription, and XmlFolding folds those into one value, with nulls pruned
 * unless empty nodes are admitted. A document longer than the free-memory limit is described in
 * the freeing mode and marked consumed, so it can be read only once. The name lookups keep just
 * the value of a one-entry map.
 */
#include "sync/protocol/xml/XMLParsing.h"

#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/xml/XmlFolding.h"
#include "sync/protocol/xml/XmlNodeDescriber.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QSet>

#include <memory>

namespace {

// Installed as the XPath context's error handler, so evaluation errors produce no report. The
// failed evaluation then yields no node set.
void ignoreStructuredError(void*, xmlErrorPtr) { }

// In the freeing mode a match nested inside another match would be freed while its ancestor
// is described, before its own turn comes; such a set is converted without freeing.
bool hasNestedMatches(const xmlNodeSet* nodes)
{
    // Example: matches A and its grandchild C. Walking up from C reaches A, which is in the set,
    // so the set is nested.
    QSet<const xmlNode*> matched;
    for (int i = 0; i < nodes->nodeNr; ++i)
        matched.insert(nodes->nodeTab[i]);
    for (int i = 0; i < nodes->nodeNr; ++i) {
        // Namespace entries in a node set are xmlNs records, not xmlNodes, so their parent field
        // cannot be followed.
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
    // An empty URI registers nothing. Registering a prefix again replaces its URI.
    if (!uri.isEmpty())
        namespaces_.insert(prefix, uri);
}

void XMLParsing::setMappingKeyNameValueName(const QString& keyName, const QString& valueName)
{
    keyName_.clear();
    valueName_.clear();
    // Both names or neither: when either one is empty, the pair stays cleared.
    if (!keyName.isEmpty() && !valueName.isEmpty()) {
        keyName_ = keyName;
        valueName_ = valueName;
    }
}

std::optional<std::vector<NodeDescription>> XMLParsing::nodesFromXMLData(XmlDocument& document, const QString& xpath,
                                                                         const XmlFolding& folding)
{
    // A document read in the freeing mode has been taken apart, so no later reading gets anything
    // from it.
    if (document.isConsumed())
        return std::nullopt;
    xmlDoc* doc = document.get();
    const auto decode = ProtocolEnvironment::current().replaceHTMLCodes;

    // Only a null XPath selects the root, never the freeing mode; parseXmlNodeName passes null for
    // an empty name.
    if (xpath.isNull()) {
        xmlNode* root = xmlDocGetRootElement(doc);
        if (!root)
            return std::nullopt;
        XmlNodeDescriber describer(decode, false);
        auto description = describer.describe(root, nullptr);
        // An oversized description fails the whole reading rather than returning a partial tree.
        if (!description || describer.isOversized())
            return std::nullopt;
        std::vector<NodeDescription> nodes;
        nodes.push_back(std::move(*description));
        return nodes;
    }

    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(doc),
                                                                           xmlXPathFreeContext);
    if (!context)
        return std::nullopt;
    context->error = ignoreStructuredError;
    // The toUtf8 temporaries live to the end of each full expression, so the pointers stay valid
    // for the registration call.
    for (auto it = namespaces_.cbegin(); it != namespaces_.cend(); ++it)
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(it.key().toUtf8().constData()),
                           reinterpret_cast<const xmlChar*>(it.value().toUtf8().constData()));
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.toUtf8().constData()), context.get()),
        xmlXPathFreeObject);
    // A number, string or boolean result, or an empty node set, counts as no match.
    if (!found || found->type != XPATH_NODESET || !found->nodesetval || found->nodesetval->nodeNr == 0)
        return std::nullopt;

    const xmlNodeSet* matches = found->nodesetval;
    // Example: limit 1000000 and a source of 3000000 bytes with no nested matches gives the
    // freeing mode. A limit of 0 never selects it.
    isCleanNodes_ =
        freeMemoryUpLimit_ != 0 && quint64(document.sourceLength()) > freeMemoryUpLimit_ && !hasNestedMatches(matches);
    // Marked before describing, so even a reading that fails partway leaves the document unusable
    // for another reading.
    if (isCleanNodes_)
        document.markConsumed();
    XmlNodeDescriber describer(decode, isCleanNodes_);
    if (isCleanNodes_) {
        // Each record of a large list is folded while the rest of the document is still
        // being freed, so the whole list never exists twice.
        describer.setTopLevelChildHook([&folding](NodeDescription& child) {
            // Once folded, the content is dropped, and the folded value stands in for it in the
            // later array fold.
            child.foldedValue = folding.parseNodeDict(child);
            child.isFolded = true;
            child.content.clear();
        });
    }
    std::vector<NodeDescription> nodes;
    for (int i = 0; i < matches->nodeNr; ++i) {
        // A match the describer cannot describe is skipped; the result is none only when no match
        // is left.
        if (auto description = describer.describe(matches->nodeTab[i], nullptr))
            nodes.push_back(std::move(*description));
    }
    if (nodes.empty() || describer.isOversized())
        return std::nullopt;
    return nodes;
}

std::optional<QVariant> XMLParsing::parseXmlXPathExpression(const QByteArray& xml, const QString& xpath)
{
    std::optional<XmlDocument> document = XmlDocument::read(xml);
    return document ? parseXmlXPathExpression(*document, xpath) : std::nullopt;
}

std::optional<QVariant> XMLParsing::parseXmlXPathExpression(XmlDocument& document, const QString& xpath)
{
    auto nodes = nodesFromXMLData(document, xpath, folding());
    if (!nodes)
        return std::nullopt;
    return foldMatches(*nodes);
}

QVariant XMLParsing::foldMatches(std::vector<NodeDescription>& nodes) const
{
    QVariant result = folding().parseNodeArray(nodes);
    // With empty nodes admitted, nulls stay in the result where the fold produced them.
    if (!isAdmitEmptyNodes_)
        XmlFolding::pruneNulls(result);
    return result;
}

std::optional<QVariant> XMLParsing::parseXmlNodeName(const QByteArray& xml, const QString& nodeName)
{
    std::optional<XmlDocument> document = XmlDocument::read(xml);
    return document ? parseXmlNodeName(*document, nodeName) : std::nullopt;
}

std::optional<QVariant> XMLParsing::parseXmlNodeName(XmlDocument& document, const QString& nodeName)
{
    // An empty name gives a null XPath, which takes the whole root instead of searching for the
    // name.
    const QString xpath = nodeName.isEmpty() ? QString() : QStringLiteral("//") + nodeName;
    return onlyValueOf(parseXmlXPathExpression(document, xpath));
}

std::optional<QVariant> XMLParsing::parseDescribedNodeName(std::vector<NodeDescription>& nodes) const
{
    if (nodes.empty())
        return std::nullopt;
    return onlyValueOf(foldMatches(nodes));
}

std::optional<QVariant> XMLParsing::onlyValueOf(std::optional<QVariant> result)
{
    // Example: {"Result": 5} yields 5. A map with two entries, or any value that is not a map, is
    // returned as it is.
    if (result && result->typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = result->toMap();
        if (map.size() == 1)
            return map.first();
    }
    return result;
}
