/*
 * Judges the envelope shape from element starts alone. element() updates counters for the depth it
 * is given, and content() takes the verdict from those counters only once the reading has ended. A
 * wrong part makes content() return Unreadable.
 */
#include "sync/protocol/xml/EnvelopeWalk.h"

#include <libxml/xmlstring.h>

namespace {

bool isEnvelopeElement(const xmlChar* uri, const xmlChar* localName, const char* name)
{
    return uri && xmlStrEqual(uri, reinterpret_cast<const xmlChar*>(ReplyEnvelope::envelopeNamespace)) &&
        xmlStrEqual(localName, reinterpret_cast<const xmlChar*>(name));
}

} // namespace

EnvelopeWalk::EnvelopeWalk(QByteArray resultName)
    : resultName_(std::move(resultName))
{
}

bool EnvelopeWalk::element(int depth, const xmlChar* uri, const xmlChar* localName)
{
    // Counted at every depth, so content() can require the result name to occur exactly once in
    // the whole reply.
    const bool isResultName = !uri && !resultName_.isEmpty() &&
        xmlStrEqual(localName, reinterpret_cast<const xmlChar*>(resultName_.constData()));
    named_ += isResultName ? 1 : 0;
    if (depth == 0) {
        envelope_ = isEnvelopeElement(uri, localName, "Envelope");
    } else if (depth == 1) {
        // Only the Envelope's first child may be the Header; every other child adds to
        // partsAfterHeader_. Example: Header then Body gives 1, which content() accepts. Body then
        // Body gives 2, and the reply is unreadable.
        const bool header = parts_++ == 0 && isEnvelopeElement(uri, localName, "Header");
        bodyPart_ = !header && ++partsAfterHeader_ == 1 && isEnvelopeElement(uri, localName, "Body");
        body_ = body_ || bodyPart_;
    } else if (depth == 2 && bodyPart_) {
        // A second child of the Body resets fault_ to false and raises bodyElements_ to 2, which
        // content() rejects anyway.
        fault_ = ++bodyElements_ == 1 && isEnvelopeElement(uri, localName, "Fault");
    } else if (depth == 3 && bodyPart_ && bodyElements_ == 1 && !fault_) {
        // Only the wrapper's first element can be the result; a second element sets resultNamed_
        // back to false.
        resultNamed_ = ++wrapperElements_ == 1 && isResultName;
        return resultNamed_;
    }
    return false;
}

ReplyEnvelope::Content EnvelopeWalk::content() const
{
    if (!envelope_ || partsAfterHeader_ != 1 || !body_ || bodyElements_ != 1)
        return ReplyEnvelope::Content::Unreadable;
    if (fault_)
        return ReplyEnvelope::Content::Fault;
    const bool result = !resultName_.isEmpty() && wrapperElements_ == 1 && resultNamed_ && named_ == 1;
    return result ? ReplyEnvelope::Content::Result : ReplyEnvelope::Content::Unreadable;
}
