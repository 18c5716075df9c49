#pragma once
// What a front-to-back reading of a reply has seen of ReplyEnvelope's one shape, element by
// element as they start; the verdict is taken from it after the last byte. Shared by the readings
// that never hold the reply as a tree (XmlEventStream).
#include "sync/protocol/xml/ReplyEnvelope.h"

#include <QByteArray>

class EnvelopeWalk {
public:
    // `resultName`: the result element's name; empty when only a Fault is recognised.
    explicit EnvelopeWalk(QByteArray resultName);

    // An element starts at `depth` (the Envelope's is 0), in namespace `uri` (null: none). True
    // when it is the result element.
    bool element(int depth, const unsigned char* uri, const unsigned char* localName);
    // Elements below a child of the result that the reading did not hand to element(), counted
    // by it: those named as the result in no namespace.
    void addNamed(int elements) { named_ += elements; }

    const QByteArray& resultName() const { return resultName_; }
    ReplyEnvelope::Content content() const;

private:
    QByteArray resultName_;
    bool envelope_ = false;
    int parts_ = 0; // elements in the Envelope
    int partsAfterHeader_ = 0;
    bool bodyPart_ = false; // the current element of the Envelope is the Body after the Header
    bool body_ = false; // the one part after the Header is the Body
    int bodyElements_ = 0;
    bool fault_ = false;
    int wrapperElements_ = 0;
    bool resultNamed_ = false;
    int named_ = 0; // elements in no namespace named as the result, anywhere
};
