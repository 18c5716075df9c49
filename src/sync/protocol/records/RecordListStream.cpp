#include "sync/protocol/records/RecordListStream.h"

#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/records/RecordItemFold.h"
#include "sync/protocol/records/ReplyValidator.h"
#include "sync/protocol/xml/XmlAnswerFold.h"
#include "sync/protocol/xml/XmlEventStream.h"

#include <unordered_set>

RecordListStream::RecordListStream(QString resultName, qint32 requestKind, XmlFolding folding)
    : resultName_(std::move(resultName))
    , requestKind_(requestKind)
    , folding_(std::move(folding))
{
}

RecordListStream::Verdict RecordListStream::read(const ReplyBody& reply, const Take& take) const
{
    Verdict verdict{Outcome::Read, {}};
    // The records' keys by their hashes, which is enough: a key seen before (or, once in billions
    // of records, another of the same hash) only leaves the answer to the general folding, which
    // reads it exactly. Node by node: a QSet grows its storage in blocks big enough to make the
    // allocator sweep up the records just freed, at every growth.
    std::unordered_set<size_t> keys;
    ReplyValidator::SeenIds ids;
    Batch batch;
    batch.reserve(size_t(batchSize));
    qsizetype index = 0;
    const auto handOn = [&] {
        if (!batch.empty() && verdict.outcome == Outcome::Read && !take(batch))
            verdict.outcome = Outcome::Stopped;
        batch.clear();
    };
    RecordItemFold fold(folding_, ProtocolEnvironment::current().replaceHTMLCodes, [&](RecordItemFold::Folded& folded) {
        if (verdict.outcome != Outcome::Read)
            return; // decided: the rest is only read for its well-formedness
        if (!keys.insert(folded.keyHash).second) { // a key given twice
            verdict.outcome = Outcome::Unusual;
            return;
        }
        // A record that folds to nothing is checked too: a record without an id, refused rather
        // than left out while the revision moves past it.
        if (auto problem = ReplyValidator::problemInItem(requestKind_, folded.record, index++, ids)) {
            verdict = {Outcome::Unfit, *problem};
            return;
        }
        batch.push_back(std::move(folded.record));
        if (qsizetype(batch.size()) == batchSize)
            handOn();
    });
    const ReplyEnvelope::Content content = XmlEventStream(resultName_.toUtf8(), fold).read(reply);
    if (content == ReplyEnvelope::Content::Unreadable)
        return {Outcome::Unreadable, {}};
    if (content == ReplyEnvelope::Content::Oversized)
        return {Outcome::Unfit, ReplyProblem::oversized()};
    if (content == ReplyEnvelope::Content::Fault)
        return {Outcome::Fault, {}};
    if (verdict.outcome == Outcome::Read && fold.isUnusual())
        verdict.outcome = Outcome::Unusual;
    handOn();
    return verdict;
}

RecordListStream::Collected RecordListStream::collect(const ReplyBody& reply, XMLParsing& parser) const
{
    XmlAnswerFold::Answer answer = XmlAnswerFold::read(reply, resultName_, parser);
    return {answer.content, std::move(answer.value)};
}
