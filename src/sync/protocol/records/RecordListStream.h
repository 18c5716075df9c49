#pragma once
// A record list answer read with XmlEventStream, one record at a time, so that neither the reply's
// tree nor its folded answer is ever held whole. Each child of the result element is folded
// straight from the parser's events as the tree reading would fold it (RecordItemFold), taken as
// one record of the keyed map the service sends, and checked by ReplyValidator; the records are
// handed on in batches.
//
// Only the usual shape is read this way: "item" children that each fold to a key and a value,
// with no key twice and no text of the result's own. Any other shape is "unusual": the caller then
// collects the answer (collect): read again, it is folded from the events by XmlAnswerFold, exactly
// as the tree reading folds it.
//
// Batches are handed on before the reply has been read to its end; they count only when the
// verdict is Read. A taker that writes them keeps its writes open until then.
#include "sync/protocol/records/ReplyProblem.h"
#include "sync/protocol/transport/ReplyBody.h"
#include "sync/protocol/xml/ReplyEnvelope.h"
#include "sync/protocol/xml/XmlFolding.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class XMLParsing;

class RecordListStream {
public:
    enum class Outcome { Unreadable, Fault, Unusual, Unfit, Stopped, Read };
    struct Verdict {
        Outcome outcome;
        ReplyProblem problem; // of an Unfit answer: what does not fit
    };
    using Batch = std::vector<QVariantMap>;
    // Answers false when the taker cannot go on; nothing more is then handed on (Stopped).
    using Take = std::function<bool(Batch&)>;

    static constexpr qsizetype batchSize = 100;

    RecordListStream(QString resultName, qint32 requestKind, XmlFolding folding);

    Verdict read(const ReplyBody& reply, const Take& take) const;

    struct Collected {
        ReplyEnvelope::Content content;
        std::optional<QVariant> answer; // of a Result: as parser.parseXmlNodeName would give it
    };
    Collected collect(const ReplyBody& reply, XMLParsing& parser) const;

private:
    QString resultName_;
    qint32 requestKind_;
    XmlFolding folding_;
};
