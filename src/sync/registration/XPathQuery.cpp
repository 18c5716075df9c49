/*
 * Runs an XPath expression over a reply with libxml2 and turns each node it finds into a nested
 * QVariantMap. queryXMLData reads the document through XmlDocument, evaluates the expression in a
 * fresh context, and hands each node of the set to dictionaryForXMLNode with no parent.
 * dictionaryForXMLNode recurses through attributes and children, passing its own dictionary down
 * as parent, so text nodes merge their trimmed text into the enclosing map's "nodeContent" instead
 * of becoming children.
 */
#include "sync/registration/XPathQuery.h"

#include "sync/protocol/xml/Utf8Text.h"
#include "sync/protocol/xml/XmlDocument.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>

namespace {

QString fromXml(const xmlChar* text)
{
    // libxml keeps names and content as UTF-8 xmlChar; the cast only changes the pointer type for
    // Utf8Text.
    return Utf8Text::toString(reinterpret_cast<const char*>(text));
}

void addTo(QVariantMap& map, const QString& key, const QVariantList& items)
{
    // Empty lists are left out, so a missing key means no attributes or no children.
    if (!items.isEmpty())
        map.insert(key, items);
}

} // namespace

std::optional<QVariantMap> dictionaryForXMLNode(xmlNode* node, QVariantMap* parent)
{
    QVariantMap dictionary;
    if (node->name)
        dictionary.insert(QStringLiteral("nodeName"), fromXml(node->name));
    // libxml keeps an element's text in child nodes, so only kinds such as text, comment or CDATA
    // report content here.
    const bool carriesContent = node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE &&
        node->type != XML_DTD_NODE && node->type != XML_DOCUMENT_TYPE_NODE;
    if (carriesContent && node->content) {
        const QString content = fromXml(node->content);
        // Whitespace-only text adds nothing; "<a> x <b/> y </a>" gives a's "nodeContent" "xy".
        if (node->type == XML_TEXT_NODE && parent) {
            const QString key = QStringLiteral("nodeContent");
            parent->insert(key, parent->value(key).toString() + content.trimmed());
            return std::nullopt;
        }
        dictionary.insert(QStringLiteral("nodeContent"), content);
    }
    if (node->type == XML_ELEMENT_NODE) {
        QVariantList attributes;
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            QVariantMap described{{QStringLiteral("attributeName"), fromXml(attribute->name)}};
            if (attribute->children) {
                // The attribute's text arrives as described's "nodeContent"; "attributeContent" is
                // set only for a first child that is not text.
                if (auto child = dictionaryForXMLNode(attribute->children, &described))
                    described.insert(QStringLiteral("attributeContent"), *child);
            }
            attributes.append(described);
        }
        addTo(dictionary, QStringLiteral("nodeAttributeArray"), attributes);
    }
    QVariantList children;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (auto described = dictionaryForXMLNode(child, &dictionary))
            children.append(*described);
    }
    addTo(dictionary, QStringLiteral("nodeChildArray"), children);
    return dictionary;
}

std::optional<QVariantList> queryXMLData(const QByteArray& data, const QString& expression)
{
    const std::optional<XmlDocument> document = XmlDocument::read(data);
    if (!document)
        return std::nullopt;
    // The deleters free the context and result on every return, the early ones included.
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(document->get()),
                                                                           xmlXPathFreeContext);
    if (!context)
        return std::nullopt;
    const QByteArray utf8 = expression.toUtf8();
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(utf8.constData()), context.get()), xmlXPathFreeObject);
    // An XPath error or a result that is not a node set, such as a number, gives nothing.
    if (!result || !result->nodesetval)
        return std::nullopt;
    QVariantList nodes;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        // With no parent, a text node found directly keeps its own untrimmed "nodeContent".
        if (auto described = dictionaryForXMLNode(result->nodesetval->nodeTab[i], nullptr))
            nodes.append(*described);
    }
    return nodes;
}
