/*
 * Judges a parsed reply held as a tree. contentOf() goes from the root Envelope through bodyOf()
 * to the Body's single element, then to that wrapper's single element. Last, elementsNamed()
 * checks that the result name occurs once in the whole document. Any step that finds another shape
 * returns Unreadable.
 */
#include "sync/protocol/xml/ReplyEnvelope.h"

#include "sync/protocol/xml/XmlDocument.h"

#include <libxml/tree.h>

#include <vector>

namespace {

bool isNamed(const xmlNode* node, const char* name)
{
    return xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

bool isEnvelopeElement(const xmlNode* node, const char* name)
{
    return isNamed(node, name) && node->ns &&
        xmlStrEqual(node->ns->href, reinterpret_cast<const xmlChar*>(ReplyEnvelope::envelopeNamespace));
}

std::vector<const xmlNode*> childElements(const xmlNode* node)
{
    std::vector<const xmlNode*> elements;
    // Only element nodes count; text, comments and processing instructions between them are
    // skipped.
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            elements.push_back(child);
    }
    return elements;
}

// The Body of an Envelope that holds an optional Header and then one Body, nothing else.
const xmlNode* bodyOf(const xmlNode* envelope)
{
    std::vector<const xmlNode*> parts = childElements(envelope);
    // Only a first-place Header is removed. A Header found later stays among the parts and makes
    // the count or the Body check fail.
    if (!parts.empty() && isEnvelopeElement(parts.front(), "Header"))
        parts.erase(parts.begin());
    return parts.size() == 1 && isEnvelopeElement(parts.front(), "Body") ? parts.front() : nullptr;
}

const xmlNode* onlyChildElement(const xmlNode* node)
{
    const std::vector<const xmlNode*> elements = childElements(node);
    return elements.size() == 1 ? elements.front() : nullptr;
}

} // namespace

ReplyEnvelope::Content ReplyEnvelope::contentOf(const XmlDocument& reply, const QString& resultName)
{
    const xmlNode* envelope = xmlDocGetRootElement(reply.get());
    if (!envelope || !isEnvelopeElement(envelope, "Envelope"))
        return Content::Unreadable;
    const xmlNode* body = bodyOf(envelope);
    const xmlNode* content = body ? onlyChildElement(body) : nullptr;
    if (!content)
        return Content::Unreadable;
    if (isEnvelopeElement(content, "Fault"))
        return Content::Fault;
    const QByteArray name = resultName.toUtf8();
    const xmlNode* result = onlyChildElement(content);
    // The result must be in no namespace; a namespaced element with the right local name makes the
    // reply unreadable.
    if (name.isEmpty() || !result || result->ns || !isNamed(result, name.constData()))
        return Content::Unreadable;
    // Counting from the Envelope rather than the wrapper also catches a same-named element in the
    // Header or nested inside the result.
    return elementsNamed(envelope, name) == 1 ? Content::Result : Content::Unreadable;
}

int ReplyEnvelope::elementsNamed(const xmlNode* node, const QByteArray& name)
{
    int count = 0;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (!child->ns && isNamed(child, name.constData()))
            ++count;
        // Descends into every element, so the depth of this recursion follows the depth of the
        // parsed tree.
        count += elementsNamed(child, name);
    }
    return count;
}
