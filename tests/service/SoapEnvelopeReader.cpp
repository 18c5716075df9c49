// libxml2 reading of request envelopes.
#include "service/SoapEnvelopeReader.h"

#include "service/SoapNamespaces.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>

namespace {

QString fromXml(const xmlChar* text)
{
    // A null pointer, as libxml2 gives for an absent attribute, becomes a null QString, so callers
    // see it as empty.
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Only for strings the caller owns (xmlGetNsProp, xmlNodeGetContent): it copies the text and then
// frees it. Node names stay with the document and go through fromXml instead.
QString takeXml(xmlChar* text)
{
    const QString copy = fromXml(text);
    xmlFree(text);
    return copy;
}

// A qualified name written in an attribute value ("xsd:int", "ns2:Map[3]"), its prefix looked
// up where the element stands; anything after the name (an array's "[3]") is kept.
QString resolved(const xmlNode* element, const QString& written)
{
    if (written.isEmpty())
        return written;
    const qsizetype colon = written.indexOf(QLatin1Char(':'));
    const QByteArray prefix = colon < 0 ? QByteArray() : written.left(colon).toUtf8();
    const xmlNs* ns = xmlSearchNs(element->doc, const_cast<xmlNode*>(element),
                                  colon < 0 ? nullptr : reinterpret_cast<const xmlChar*>(prefix.constData()));
    // An undeclared prefix leaves the value as written, so the check that follows sees the prefix
    // instead of a namespace.
    if (!ns && colon >= 0)
        return written;
    return SoapNamespaces::expanded(ns ? fromXml(ns->href) : QString(), written.mid(colon + 1));
}

QString attribute(const xmlNode* element, const char* name, const char* namespaceUri)
{
    // The attribute is matched by namespace URI, not by the prefix it is written with.
    return takeXml(xmlGetNsProp(element, BAD_CAST name, BAD_CAST namespaceUri));
}

// The array type, also in the form the application writes its lists of maps with: a prefix
// that is never declared, in lower case.
QString arrayType(const xmlNode* element)
{
    // The fallback looks the attribute up by its whole written name in no namespace. The match is
    // exact, so only the lower-case "arraytype" spelling is found there.
    const QString declared = attribute(element, "arrayType", SoapNamespaces::kEncoding);
    return declared.isEmpty() ? takeXml(xmlGetNoNsProp(element, BAD_CAST "soap-enc:arraytype")) : declared;
}

QString qualifiedName(const xmlNode* node)
{
    const QString local = fromXml(node->name);
    if (node->ns && node->ns->prefix)
        return fromXml(node->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

// Skips text, comments and processing instructions. Callers step on to the next element with
// firstElement(node->next).
const xmlNode* firstElement(const xmlNode* node)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            return node;
    }
    return nullptr;
}

bool inEnvelopeNamespace(const xmlNode* node, const char* localName)
{
    // Compared by namespace URI, so any prefix bound to the envelope namespace passes.
    return node && xmlStrEqual(node->name, BAD_CAST localName) && node->ns &&
        xmlStrEqual(node->ns->href, BAD_CAST SoapNamespaces::kEnvelope);
}

SoapNode toNode(const xmlNode* element)
{
    SoapNode node;
    node.name = qualifiedName(element);
    // Only the exact text "true" sets nil.
    node.nil = attribute(element, "nil", SoapNamespaces::kSchemaInstance) == QLatin1String("true");
    node.type = resolved(element, attribute(element, "type", SoapNamespaces::kSchemaInstance));
    node.arrayType = resolved(element, arrayType(element));
    for (const xmlNode* child = firstElement(element->children); child; child = firstElement(child->next))
        node.children.push_back(toNode(child));
    // xmlNodeGetContent joins the text of all descendants, so it is read only for leaves.
    // Whitespace between child elements is dropped.
    if (node.children.empty())
        node.text = takeXml(xmlNodeGetContent(element));
    return node;
}

// The deleter lets the document be freed on every early return of read.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

} // namespace

std::optional<SoapRequest> SoapEnvelopeReader::read(const QByteArray& body, QString* error)
{
    static std::once_flag initialised;
    // call_once runs libxml2's global setup once, even when several threads read at the same time.
    std::call_once(initialised, [] { xmlInitParser(); });
    auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };

    // XML_PARSE_NOENT is absent, so entity references are not replaced. NONET blocks fetching
    // external resources, and the other two options keep libxml2 from printing its diagnostics.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(body.constData(), static_cast<int>(body.size()), "request.xml", nullptr, options));
    if (!doc)
        return fail("the body is not well-formed XML");
    // A <!DOCTYPE> sets one of these subsets, so declarations are refused together with any
    // entities they could define.
    if (doc->intSubset || doc->extSubset)
        return fail("document type declarations are not accepted");

    const xmlNode* envelope = xmlDocGetRootElement(doc.get());
    if (!inEnvelopeNamespace(envelope, "Envelope"))
        return fail("the root element is not a SOAP envelope");
    const xmlNode* bodyElement = firstElement(envelope->children);
    // A Header and any other elements before the Body are passed over.
    while (bodyElement && !inEnvelopeNamespace(bodyElement, "Body"))
        bodyElement = firstElement(bodyElement->next);
    if (!bodyElement)
        return fail("the envelope has no body");
    // Only the first element in the body is read as the method; any elements after it are ignored.
    const xmlNode* method = firstElement(bodyElement->children);
    if (!method)
        return fail("the body holds no method element");

    SoapRequest request;
    // An undeclared prefix stays in the element's name: the method is what follows it.
    request.method = fromXml(method->name).section(QLatin1Char(':'), -1);
    request.methodNamespace = method->ns ? fromXml(method->ns->href) : QString();
    // The method element's own attributes are dropped, and its children become the parameters.
    request.params = toNode(method).children;
    return request;
}
