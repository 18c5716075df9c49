#pragma once
// One reply read by libxml2, strict and closed: no entity substitution, no network, no DTD,
// no huge-document mode, and any DOCTYPE makes the reply unreadable. libxml2 is initialised
// once per process and never cleaned up in between. A provider reads its reply once and looks
// for the fault and the answer in the same document.
//
// Every reading of a reply (this tree, and XmlEventStream's events) hands the parser the bytes in
// the same pieces, with the same options: the parser then holds each the same way and stops at the
// same limits, so one reply has one verdict whichever way it is read.
#include <QByteArray>

#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlError;

class XmlDocument {
public:
    // None when the bytes are not a readable XML document.
    static std::optional<XmlDocument> read(const QByteArray& xml);
    // Once per process, before any reading (the events' too); later calls do nothing.
    static void initialiseLibrary();
    // The options and the size of the pieces every reading hands the parser.
    static int parserOptions();
    static constexpr qsizetype pieceBytes = 256 * 1024;
    // Whether the first error of a reading is one of the parser's limits passed, not a fault of the
    // document: an element nested deeper, a text, a name, an attribute, a CDATA section, a comment
    // or an instruction longer than it reads, or more of the reply than it holds at once. The parser
    // tells these as an internal error ("Huge input lookup", "Excessive depth"), a lack of memory (a
    // huge text node), a name too long, or a section, comment, instruction or attribute value
    // "too big" or "too long" (codes it shares with ones left unfinished).
    static bool isPastLimit(const _xmlError& firstError);

    _xmlDoc* get() const { return doc_.get(); }
    // Length of the bytes it was read from, which decides the node-freeing mode.
    qsizetype sourceLength() const { return sourceLength_; }
    // A conversion in the node-freeing mode used the document up; later lookups find nothing.
    bool isConsumed() const { return consumed_; }
    void markConsumed() { consumed_ = true; }

private:
    struct Deleter {
        void operator()(_xmlDoc* doc) const;
    };
    XmlDocument(_xmlDoc* doc, qsizetype sourceLength);

    std::unique_ptr<_xmlDoc, Deleter> doc_;
    qsizetype sourceLength_;
    bool consumed_ = false;
};
