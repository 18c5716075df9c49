/*
 * Reads a SOAP reply as a stream of result children instead of a whole tree. read checks that each
 * child is a key/value item with a new string key, validates its record, hands records to take in
 * batches and sums the reply up as one Outcome. collect folds each child as it arrives and gives
 * the assembled result node to the XMLParsing reader. Both decode entities with the installed
 * replaceHTMLCodes.
 */
#include "sync/protocol/RecordListStream.h"

#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/ReplyValidator.h"
#include "sync/protocol/XMLParsing.h"
#include "sync/protocol/XmlReplyStream.h"

#include <QSet>

RecordListStream::RecordListStream(QString resultName, qint32 requestKind, XmlFolding folding)
    : resultName_(std::move(resultName))
    , requestKind_(requestKind)
    , folding_(std::move(folding))
{
}

std::optional<QVariant> RecordListStream::recordOf(NodeDescription& child, QSet<QString>& keys) const
{
    if (child.name != folding_.arrayItemSign())
        return std::nullopt;
    // A child whose dictionary cannot be parsed becomes an invalid QVariant and fails the type
    // check below.
    QVariant pair = folding_.parseNodeDict(child).value_or(QVariant());
    if (pair.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // Edited in place through data(), so the value can be taken out without another copy of the
    // map.
    auto& fields = *static_cast<QVariantMap*>(pair.data());
    const auto key = fields.constFind(folding_.keyName());
    // Exactly the key and value fields, a string key, and a key not seen earlier in this reply.
    if (fields.size() != 2 || key == fields.constEnd() || !fields.contains(folding_.valueName())
        || key->typeId() != QMetaType::QString || keys.contains(key->toString()))
        return std::nullopt;
    keys.insert(key->toString());
    QVariant record = fields.take(folding_.valueName());
    XmlFolding::pruneNulls(record);
    return record;
}

RecordListStream::Verdict RecordListStream::read(const QByteArray& reply, const Take& take) const
{
    XmlReplyStream stream(resultName_, ProtocolEnvironment::current().replaceHTMLCodes);
    Verdict verdict{Outcome::Read, {}};
    QSet<QString> keys;
    Batch batch;
    qsizetype index = 0;
    const auto handOn = [&] {
        if (!batch.empty() && verdict.outcome == Outcome::Read && !take(batch))
            verdict.outcome = Outcome::Stopped;
        batch.clear();
    };
    const ReplyEnvelope::Content content = stream.read(reply, [&](NodeDescription& child) {
        if (verdict.outcome != Outcome::Read)
            return; // decided: the rest is only read for its well-formedness
        const std::optional<QVariant> record = recordOf(child, keys);
        if (!record) {
            verdict.outcome = Outcome::Unusual;
        } else if (record->isValid()) {
            // index numbers the valid records from zero in reply order.
            if (auto problem = ReplyValidator::problemInItem(requestKind_, *record, index++)) {
                verdict = {Outcome::Unfit, *problem};
                return;
            }
            batch.push_back(record->toMap());
            // A full batch goes out at once; a partial one waits for the handOn after reading.
            if (qsizetype(batch.size()) == batchSize)
                handOn();
        }
    });
    // Envelope problems outrank anything decided from the children.
    if (content == ReplyEnvelope::Content::Unreadable)
        return {Outcome::Unreadable, {}};
    if (content == ReplyEnvelope::Content::Fault)
        return {Outcome::Fault, {}};
    // Text in the result beside its items makes the reply unusual.
    if (verdict.outcome == Outcome::Read && !stream.resultText().isEmpty())
        verdict.outcome = Outcome::Unusual;
    // The last partial batch goes out only when nothing was decided against the reply.
    handOn();
    return verdict;
}

RecordListStream::Collected RecordListStream::collect(const QByteArray& reply, XMLParsing& parser) const
{
    XmlReplyStream stream(resultName_, ProtocolEnvironment::current().replaceHTMLCodes);
    NodeDescription result;
    result.name = resultName_;
    const ReplyEnvelope::Content content = stream.read(reply, [&](NodeDescription& child) {
        // Folded at once, as the tree reading folds the children of a large answer.
        child.foldedValue = folding_.parseNodeDict(child);
        child.isFolded = true;
        child.content.clear();
        child.children.clear();
        result.children.push_back(std::move(child));
    });
    // A fault or unreadable bytes are reported without running the parser.
    if (content != ReplyEnvelope::Content::Result)
        return {content, std::nullopt};
    result.content = stream.resultText();
    std::vector<NodeDescription> matches;
    matches.push_back(std::move(result));
    return {content, parser.parseDescribedNodeName(matches)};
}
