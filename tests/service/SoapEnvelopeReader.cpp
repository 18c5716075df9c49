// libxml2 reading of request envelopes.
#include "service/SoapEnvelopeReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>

namespace {

constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString qualifiedName(const xmlNode* node) {
    const QString local = fromXml(node->name);
    if (node->ns && node->ns->prefix)
        return fromXml(node->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

bool isNil(const xmlNode* node) {
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (xmlStrEqual(attribute->name, BAD_CAST "nil") || xmlStrEqual(attribute->name, BAD_CAST "xsi:nil")) {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
            const bool nil = value && xmlStrEqual(value, BAD_CAST "true");
            xmlFree(value);
            return nil;
        }
    }
    return false;
}

const xmlNode* firstElement(const xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            return node;
    }
    return nullptr;
}

bool inEnvelopeNamespace(const xmlNode* node, const char* localName) {
    return node && xmlStrEqual(node->name, BAD_CAST localName) && node->ns
           && xmlStrEqual(node->ns->href, BAD_CAST kEnvelopeNamespace);
}

SoapNode toNode(const xmlNode* element) {
    SoapNode node;
    node.name = qualifiedName(element);
    node.nil = isNil(element);
    for (const xmlNode* child = firstElement(element->children); child; child = firstElement(child->next))
        node.children.push_back(toNode(child));
    if (node.children.empty()) {
        xmlChar* content = xmlNodeGetContent(element);
        node.text = fromXml(content);
        xmlFree(content);
    }
    return node;
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

std::optional<SoapRequest> SoapEnvelopeReader::read(const QByteArray& body, QString* error) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };

    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(body.constData(), static_cast<int>(body.size()), "request.xml", nullptr, options));
    if (!doc)
        return fail("the body is not well-formed XML");
    if (doc->intSubset || doc->extSubset)
        return fail("document type declarations are not accepted");

    const xmlNode* envelope = xmlDocGetRootElement(doc.get());
    if (!inEnvelopeNamespace(envelope, "Envelope"))
        return fail("the root element is not a SOAP envelope");
    const xmlNode* bodyElement = firstElement(envelope->children);
    while (bodyElement && !inEnvelopeNamespace(bodyElement, "Body"))
        bodyElement = firstElement(bodyElement->next);
    if (!bodyElement)
        return fail("the envelope has no body");
    const xmlNode* method = firstElement(bodyElement->children);
    if (!method)
        return fail("the body holds no method element");

    SoapRequest request;
    request.method = fromXml(method->name);
    const SoapNode call = toNode(method);
    for (const SoapNode& child : call.children) {
        if (child.name == "apiId")
            request.apiId = child.text;
        else if (child.name == "login")
            request.login = child.text;
        else if (child.name == "pass")
            request.password = child.text;
        else
            request.params.push_back(child);
    }
    return request;
}
