#pragma once
// One reply read front to back with libxml2's streaming reader, so a large reply is never held
// as a tree: the same strict, closed reading as XmlDocument (no entity substitution, no network,
// no DTD, no huge-document mode, a DOCTYPE makes the reply unreadable) and the same one shape of
// ReplyEnvelope, checked as the elements go by (EnvelopeWalk). Each child of the result element is handed on as
// libxml2's node once it is complete, for the taker to read as it needs, and the reader frees it
// when it moves past it; text between the children is joined into the result's own text, all its
// pieces together no longer than one text may be. A reply past the parser's limits inside the
// result (an element nested deeper; a longer text, name, attribute, CDATA section or comment) is
// the service's answer, too large to be read (Oversized); a taker that describes the children
// holds their texts to the same. The verdict comes at the end, after the last byte: a reply that
// breaks off or turns out to be of another shape after some children were handed on is still
// unreadable.
#include "sync/protocol/transport/ReplyBody.h"
#include "sync/protocol/xml/ReplyEnvelope.h"

#include <QString>

#include <functional>

struct _xmlNode;

class XmlReplyStream {
public:
    // The node and its subtree are the reader's: valid only during the call.
    using Child = std::function<void(_xmlNode*)>;

    XmlReplyStream(QString resultName, std::function<QString(const QString&)> decodeEntities);

    // Reads the whole reply; `child` gets each child of the result element but its text, in order.
    // The result element's own text, joined as the tree reading joins it, is in resultText().
    // A body in a file is read from there, a piece at a time.
    ReplyEnvelope::Content read(const ReplyBody& xml, const Child& child);
    const QString& resultText() const { return resultText_; }

private:
    QString resultName_;
    std::function<QString(const QString&)> decodeEntities_;
    QString resultText_;
};
