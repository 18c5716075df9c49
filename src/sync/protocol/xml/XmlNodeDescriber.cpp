#include "sync/protocol/xml/XmlNodeDescriber.h"

#include "sync/protocol/xml/Utf8Text.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstring>

XmlNodeDescriber::XmlNodeDescriber(std::function<QString(const QString&)> decodeEntities, bool freeAsYouGo)
    : decodeEntities_(std::move(decodeEntities))
    , freeAsYouGo_(freeAsYouGo)
{
}

QString XmlNodeDescriber::nameOf(xmlNode* node)
{
    if (!node->name)
        return QString();
    auto it = names_.find(node->name);
    if (it == names_.end())
        it = names_.insert(node->name, Utf8Text::toString(reinterpret_cast<const char*>(node->name)));
    return *it;
}

void XmlNodeDescriber::joinText(QString& elementText, QStringView text)
{
    elementText += text.trimmed();
}

void XmlNodeDescriber::decodeJoinedText(QString& elementText,
                                        const std::function<QString(const QString&)>& decodeEntities)
{
    if (elementText.contains(QLatin1Char('&')))
        elementText = decodeEntities(elementText);
}

bool XmlNodeDescriber::isOversizedText(qsizetype bytes)
{
    // The parser refuses one text node longer than this; the pieces of one text count together.
    return bytes > XML_MAX_TEXT_LENGTH;
}

std::optional<NodeDescription> XmlNodeDescriber::describe(xmlNode* node, NodeDescription* parent)
{
    if (oversized_)
        return std::nullopt;
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        break;
    default:
        // Comments and processing instructions are no part of the reply's data; namespace,
        // document and DTD nodes do not share the node layout.
        return std::nullopt;
    }

    NodeDescription description;
    description.name = nameOf(node);

    // Only character nodes own content; an element's text lives in its text children.
    const bool ownsContent = node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE;
    if (ownsContent && node->content && *node->content) {
        const QString content = Utf8Text::toString(reinterpret_cast<const char*>(node->content));
        if (node->type == XML_TEXT_NODE && parent) {
            joinText(parent->content, content); // decoded once the parent's text is whole
            return std::nullopt;
        }
        description.content = content;
    }

    qsizetype textBytes = 0; // of the text children, every piece joined into this node's text
    xmlNode* child = node->children;
    while (child) {
        xmlNode* next = child->next;
        if (child->type == XML_TEXT_NODE && child->content) {
            textBytes += qsizetype(std::strlen(reinterpret_cast<const char*>(child->content)));
            oversized_ = oversized_ || isOversizedText(textBytes);
        }
        if (auto childDescription = describe(child, &description)) {
            if (!parent && topLevelChildHook_)
                topLevelChildHook_(*childDescription);
            description.children.push_back(std::move(*childDescription));
        }
        if (freeAsYouGo_) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
    if (textBytes > 0)
        decodeJoinedText(description.content, decodeEntities_);
    return description;
}
