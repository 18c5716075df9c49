#pragma once
// One reply read front to back with libxml2's push parser, piece by piece as the bytes come, and
// no node ever built: the result element's content is handed on as events (elements starting and
// ending, texts, comments and CDATA sections) for the taker to fold as it goes. The reading is
// XmlDocument's, parser, options and pieces alike, without the tree: no entity substitution, no
// network, no DTD (a DOCTYPE makes the reply unreadable), any error makes it unreadable, and the
// sizes the tree reading allows are the limits here too (the depth of elements, the length of one
// element's text, all its pieces together; the parser itself bounds names, attributes, CDATA
// sections, comments, instructions and what it holds at once). A reply that passes any of these
// while its result element is being read is the service's answer, too large to be read
// (Oversized). ReplyEnvelope's one shape is checked as the elements go by
// (EnvelopeWalk); the verdict comes after the last byte, so a reply that breaks off or turns out
// to be of another shape after some events were handed on is still unreadable.
#include "sync/protocol/transport/ReplyBody.h"
#include "sync/protocol/xml/EnvelopeWalk.h"

#include <memory>
#include <vector>

struct _xmlParserCtxt;

class XmlEventStream {
public:
    // What is inside the result element; `level` is 1 for a child of the result, 0 for the result
    // (whose end is handed on too).
    class Events {
    public:
        virtual ~Events() = default;
        virtual void startElement(int level, const char* localName) = 0;
        virtual void endElement(int level) = 0;
        // Text in an element of that level; one run of text may come in several pieces.
        virtual void text(int level, const char* text, int length) = 0;
        // A comment or a processing instruction in an element of that level: no part of the
        // content, but the text before it is a text node of its own in the tree.
        virtual void remark(int level) = 0;
        // A CDATA section in an element of that level; one section may come in several pieces.
        virtual void cdata(int level, const char* text, int length) = 0;
    };

    XmlEventStream(QByteArray resultName, Events& events);
    ~XmlEventStream();
    XmlEventStream(const XmlEventStream&) = delete;
    XmlEventStream& operator=(const XmlEventStream&) = delete;

    // Reads the next piece; false once the reply is unreadable (nothing more is read).
    bool feed(const char* bytes, int length);
    // After the last piece: what the reply holds.
    ReplyEnvelope::Content finish();
    // The whole of a received body, a piece at a time (one in a file is read from there).
    ReplyEnvelope::Content read(const ReplyBody& body);

private:
    struct Handlers;
    void parse(const char* bytes, int length, bool last);
    void fail();
    // A limit is passed: the reply cannot be read, and inside the result it is Oversized.
    void failOversized();

    EnvelopeWalk walk_;
    Events& events_;
    std::unique_ptr<_xmlParserCtxt, void (*)(_xmlParserCtxt*)> parser_;
    int depth_ = 0; // elements open
    int resultDepth_ = -1; // of the result element while it is open
    bool resultInPiece_ = false; // the piece being parsed holds some of the result element
    // By open element: the bytes of its text so far, every piece of it, whatever came between.
    std::vector<qsizetype> textBytes_;
    bool failed_ = false;
    bool oversized_ = false; // a limit was passed inside the result element
};
