#pragma once
// The one shape a reply of the service may have: a SOAP 1.1 Envelope in the envelope namespace
// holding an optional Header and exactly one Body; the Body holds exactly one element, either
// the Fault or the method's response wrapper, and the wrapper holds exactly one element: the
// result, named after the method, in no namespace, and the only element of that name in the
// reply. Anything else (a wrong or missing envelope namespace, a second Body, a second result,
// a stray element) makes the reply unreadable, so no value is ever taken from an unexpected
// place. Text, comments and processing instructions between these elements are ignored.
#include <QByteArray>
#include <QString>

class XmlDocument;
struct _xmlNode;

class ReplyEnvelope {
public:
    // Oversized: the service's answer, its result element holding more than a reading takes (an
    // element nested deeper, or a longer text); only a reading that stops there tells it apart.
    enum class Content { Unreadable, Fault, Result, Oversized };

    // With an empty result name only a Fault is recognised.
    static Content contentOf(const XmlDocument& reply, const QString& resultName);
    // Elements in no namespace with this name below `node`, at any depth.
    static int elementsNamed(const _xmlNode* node, const QByteArray& name);

    static constexpr char envelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
};
