/*
 * Drives libxml2's push parser with a SAX table of static handlers whose context is the stream.
 * Each callback keeps the depth and text counters, feeds EnvelopeWalk's shape check and, only
 * while the result element is open, calls Events with levels counted from the result. Every
 * failure goes through fail, which stops the parser and sets failed_; failOversized also records
 * whether the limit was passed inside the result. feed and read push bytes in XmlDocument's piece
 * size, and finish makes the last parse call and turns the flags and the walk into one
 * ReplyEnvelope::Content.
 */
#include "sync/protocol/xml/XmlEventStream.h"

#include "sync/protocol/xml/XmlDocument.h"
#include "sync/protocol/xml/XmlNodeDescriber.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>

// libxml2's callbacks, each with the stream as its context.
struct XmlEventStream::Handlers {
    static XmlEventStream& of(void* context) { return *static_cast<XmlEventStream*>(context); }

    static void startElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar* uri, int,
                             const xmlChar**, int, int, const xmlChar**)
    {
        XmlEventStream& s = of(context);
        // The tree reading refuses a document nested deeper than this.
        if (unsigned(s.depth_) > xmlParserMaxDepth) {
            s.failOversized();
            return;
        }
        // One text counter per open element; characters adds into the last, which belongs to the
        // innermost open element.
        s.textBytes_.push_back(0);
        const int depth = s.depth_++;
        // When the walk recognises this element as the result, its depth becomes the base for
        // levels and its own start is not handed on; a child at depth base+1 is then level 1.
        if (s.walk_.element(depth, uri, localName)) {
            s.resultDepth_ = depth;
            s.resultInPiece_ = true;
        }
        else if (s.resultDepth_ >= 0)
            s.events_.startElement(depth - s.resultDepth_, reinterpret_cast<const char*>(localName));
    }

    static void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        XmlEventStream& s = of(context);
        s.textBytes_.pop_back();
        // After the decrement depth is this element's own depth, so the result's end is handed on
        // as level 0 before resultDepth_ is cleared.
        const int depth = --s.depth_;
        if (s.resultDepth_ >= 0)
            s.events_.endElement(depth - s.resultDepth_);
        if (depth == s.resultDepth_)
            s.resultDepth_ = -1;
    }

    static void characters(void* context, const xmlChar* text, int length)
    {
        XmlEventStream& s = of(context);
        // The tree reading refuses a text longer than this, in one node or in several joined.
        if (!s.textBytes_.empty() && XmlNodeDescriber::isOversizedText(s.textBytes_.back() += length)) {
            s.failOversized();
            return;
        }
        if (s.resultDepth_ >= 0)
            s.events_.text(s.depth_ - 1 - s.resultDepth_, reinterpret_cast<const char*>(text), length);
    }

    // A node between two pieces of text.
    static void remark(void* context)
    {
        XmlEventStream& s = of(context);
        if (s.resultDepth_ >= 0)
            s.events_.remark(s.depth_ - 1 - s.resultDepth_);
    }
    static void comment(void* context, const xmlChar*) { remark(context); }
    static void instruction(void* context, const xmlChar*, const xmlChar*) { remark(context); }
    static void cdata(void* context, const xmlChar* text, int length)
    {
        XmlEventStream& s = of(context);
        if (s.resultDepth_ >= 0)
            s.events_.cdata(s.depth_ - 1 - s.resultDepth_, reinterpret_cast<const char*>(text), length);
    }

    static void doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { of(context).fail(); }

    // Any error the tree reading would count against the document makes the reply unreadable;
    // warnings do not. A limit of the parser's passed is as the limits checked here.
    static void error(void* context, xmlErrorPtr error)
    {
        XmlEventStream& s = of(context);
        // Only the first error decides: once failed_ is set, later errors from the stopped parser
        // cannot change Unreadable into Oversized or back.
        if (!error || error->level < XML_ERR_ERROR || s.failed_)
            return;
        if (XmlDocument::isPastLimit(*error))
            s.failOversized();
        else
            s.fail();
    }

    static xmlSAXHandler table()
    {
        xmlSAXHandler sax{};
        // XML_SAX2_MAGIC tells libxml2 to call the namespace-aware startElementNs and endElementNs
        // handlers.
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = startElement;
        sax.endElementNs = endElement;
        sax.characters = characters;
        // Whitespace the parser calls ignorable is still text here, counted and handed on like any
        // other.
        sax.ignorableWhitespace = characters;
        sax.comment = comment;
        sax.processingInstruction = instruction;
        sax.cdataBlock = cdata;
        sax.internalSubset = doctype;
        sax.externalSubset = doctype;
        sax.serror = error;
        return sax;
    }
};

XmlEventStream::XmlEventStream(QByteArray resultName, Events& events)
    : walk_(std::move(resultName))
    , events_(events)
    , parser_(nullptr, xmlFreeParserCtxt)
{
    XmlDocument::initialiseLibrary();
    xmlSAXHandler sax = Handlers::table();
    // The stream itself is the user data, which is the context each handler receives through of.
    parser_.reset(xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr));
    // A stream that cannot be set up starts out failed, so feed reads nothing and finish returns
    // Unreadable without touching the parser.
    if (!parser_ || xmlCtxtUseOptions(parser_.get(), XmlDocument::parserOptions()) != 0)
        failed_ = true;
}

XmlEventStream::~XmlEventStream() = default;

void XmlEventStream::fail()
{
    failed_ = true;
    xmlStopParser(parser_.get());
}

void XmlEventStream::failOversized()
{
    // The parser tells some limits only once it has read the piece: the one it passed is in the
    // result when the result was being read in that piece.
    oversized_ = resultDepth_ >= 0 || resultInPiece_;
    fail();
}

void XmlEventStream::parse(const char* bytes, int length, bool last)
{
    // True when the result is already open as the piece starts; startElement sets it when the
    // result opens inside the piece, and it stays set if the result closes there, so a limit
    // reported only at the piece's end still counts as Oversized.
    resultInPiece_ = resultDepth_ >= 0;
    if (xmlParseChunk(parser_.get(), bytes, length, last ? 1 : 0) != 0)
        fail();
}

bool XmlEventStream::feed(const char* bytes, int length)
{
    if (!failed_ && length > 0)
        parse(bytes, length, false);
    return !failed_;
}

ReplyEnvelope::Content XmlEventStream::finish()
{
    if (!failed_)
        parse(nullptr, 0, true);
    // failOversized always sets failed_ too, so Oversized has to be checked before the general
    // failure.
    if (oversized_)
        return ReplyEnvelope::Content::Oversized;
    if (failed_ || !parser_->wellFormed || !parser_->nsWellFormed)
        return ReplyEnvelope::Content::Unreadable;
    return walk_.content();
}

ReplyEnvelope::Content XmlEventStream::read(const ReplyBody& body)
{
    if (body.isEmpty() || body.isBroken())
        return ReplyEnvelope::Content::Unreadable;
    // A body held in memory is fed in pieceBytes slices; one kept in a file is read into a single
    // reused buffer of that size.
    if (body.fileName().isEmpty()) {
        const QByteArray& bytes = body.memory();
        for (qsizetype at = 0; at < bytes.size() && !failed_; at += XmlDocument::pieceBytes)
            feed(bytes.constData() + at, int(std::min<qsizetype>(XmlDocument::pieceBytes, bytes.size() - at)));
        return finish();
    }
    QFile file(body.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return ReplyEnvelope::Content::Unreadable;
    QByteArray piece(XmlDocument::pieceBytes, Qt::Uninitialized);
    for (qint64 read = 0; !failed_ && (read = file.read(piece.data(), XmlDocument::pieceBytes)) != 0;) {
        // A read error ends the reading as Unreadable without calling finish; a read of 0 bytes is
        // the end of the file and leaves the loop.
        if (read < 0)
            return ReplyEnvelope::Content::Unreadable;
        feed(piece.constData(), int(read));
    }
    return finish();
}
