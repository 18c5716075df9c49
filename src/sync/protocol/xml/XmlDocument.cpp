/*
 * Reads a whole reply into a libxml2 tree through a push parser fed in pieceBytes slices, the same
 * path XmlEventStream takes. read sets up a DOCTYPE refusal and a silent error handler, feeds the
 * pieces, finishes the parse and takes the document before judging the parser's verdict.
 * isPastLimit sorts a first error into the parser's own limits or a fault of the document.
 */
#include "sync/protocol/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// A DOCTYPE is where entity expansion and external loads come from: the first sign of one
// stops the parse, and the reply counts as unreadable.
void refuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    // The context is the parser; its _private points at read's local flag, which lives as long as
    // the parse does.
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

void ignoreError(void*, xmlErrorPtr) { }

} // namespace

void XmlDocument::initialiseLibrary()
{
    static std::once_flag once;
    // call_once makes threads that arrive together wait for the single xmlInitParser call rather
    // than racing into it.
    std::call_once(once, [] { xmlInitParser(); });
}

int XmlDocument::parserOptions()
{
    return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
}

bool XmlDocument::isPastLimit(const xmlError& firstError)
{
    switch (firstError.code) {
    case XML_ERR_INTERNAL_ERROR:
    case XML_ERR_NO_MEMORY:
    case XML_ERR_NAME_TOO_LONG:
        return true;
    case XML_ERR_CDATA_NOT_FINISHED:
    case XML_ERR_COMMENT_NOT_FINISHED:
    case XML_ERR_PI_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        // These codes also mean a section left unfinished, so only the message's wording tells a
        // size limit from a cut-off document; a null message never counts as a limit.
        return firstError.message &&
            (std::strstr(firstError.message, "too big") || std::strstr(firstError.message, "too long"));
    default:
        return false;
    }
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
    if (xml.isEmpty())
        return std::nullopt;
    initialiseLibrary();
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> parser(
        xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr), xmlFreeParserCtxt);
    if (!parser || !parser->sax)
        return std::nullopt;
    bool sawDoctype = false;
    parser->_private = &sawDoctype;
    parser->sax->internalSubset = refuseDoctype;
    parser->sax->serror = ignoreError; // noted in the parser, never printed
    xmlCtxtUseOptions(parser.get(), parserOptions());
    int failed = 0;
    for (qsizetype at = 0; at < xml.size() && failed == 0; at += pieceBytes)
        failed = xmlParseChunk(parser.get(), xml.constData() + at, int(std::min(pieceBytes, xml.size() - at)), 0);
    // The terminating call is made only when every piece was accepted; the first rejected piece
    // ends the feeding.
    if (failed == 0)
        xmlParseChunk(parser.get(), nullptr, 0, 1);
    // The document is taken from the parser before any check, so the unique_ptr frees it on every
    // return below, and clearing myDoc leaves XmlDocument its only holder.
    XmlDocument document(parser->myDoc, xml.size());
    parser->myDoc = nullptr;
    xmlDoc* doc = document.get();
    // A text the tree would not hold (a huge text node) leaves the document well formed but cut.
    if (!doc || !parser->wellFormed || !parser->nsWellFormed || parser->errNo != XML_ERR_OK || sawDoctype ||
        doc->intSubset || doc->extSubset)
        return std::nullopt;
    return document;
}
