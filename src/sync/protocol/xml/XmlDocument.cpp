#include "sync/protocol/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <mutex>

namespace {

// A DOCTYPE is where entity expansion and external loads come from: the first sign of one
// stops the parse, and the reply counts as unreadable.
void refuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

} // namespace

void XmlDocument::initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool XmlDocument::isPastLimit(const xmlError& firstError)
{
    return firstError.code == XML_ERR_INTERNAL_ERROR || firstError.code == XML_ERR_NO_MEMORY ||
        firstError.code == XML_ERR_NAME_TOO_LONG;
}

void XmlDocument::Deleter::operator()(xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

XmlDocument::XmlDocument(xmlDoc* doc, qsizetype sourceLength)
    : doc_(doc)
    , sourceLength_(sourceLength)
{
}

std::optional<XmlDocument> XmlDocument::read(const QByteArray& xml)
{
    if (xml.isEmpty() || xml.size() > INT_MAX)
        return std::nullopt;
    initialiseLibrary();
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> parser(
        xmlCreateMemoryParserCtxt(xml.constData(), static_cast<int>(xml.size())), xmlFreeParserCtxt);
    if (!parser || !parser->sax)
        return std::nullopt;
    bool sawDoctype = false;
    parser->_private = &sawDoctype;
    parser->sax->internalSubset = refuseDoctype;
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser.get());
    XmlDocument document(parser->myDoc, xml.size());
    parser->myDoc = nullptr;
    xmlDoc* doc = document.get();
    if (!doc || !parser->wellFormed || !parser->nsWellFormed || sawDoctype || doc->intSubset || doc->extSubset)
        return std::nullopt;
    return document;
}
