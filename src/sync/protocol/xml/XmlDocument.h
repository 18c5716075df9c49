#pragma once
// One reply read by libxml2, strict and closed: no entity substitution, no network, no DTD,
// no huge-document mode, and any DOCTYPE makes the reply unreadable. libxml2 is initialised
// once per process and never cleaned up in between. A provider reads its reply once and looks
// for the fault and the answer in the same document.
#include <QByteArray>

#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlError;

class XmlDocument {
public:
    // None when the bytes are not a readable XML document.
    static std::optional<XmlDocument> read(const QByteArray& xml);
    // Once per process, before any reading (the streaming reader too); later calls do nothing.
    static void initialiseLibrary();
    // Whether the first error of a reading is one of the parser's limits passed, not a fault of the
    // document: an element nested deeper, a text, a name, an attribute, a CDATA section or a comment
    // longer than it reads. The parser tells these as an internal error ("Huge input lookup",
    // "Excessive depth"), a lack of memory (a huge text node) or a name too long.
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
