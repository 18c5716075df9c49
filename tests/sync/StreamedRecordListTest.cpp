// A record list reply read with the streaming reader comes to what the tree reading makes of it:
// the same outcome and answer when the answer is collected, and the same records, batch by batch,
// for a taker of batches, whether the reply was checked on arrival or only while it is read. The table holds the usual
// shape and the shapes the streaming reader leaves to collecting.
#include "sync/ProviderHarness.h"
#include "sync/RecordListReply.h"
#include "sync/SoapReplies.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

#include <gtest/gtest.h>

namespace {

QByteArray reply(const QByteArray& result)
{
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
           "<ns1:getRecordListResponse xmlns:ns1=\"urn:lumora\"><getRecordListReturn>" +
        result + "</getRecordListReturn></ns1:getRecordListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A reply whose header holds `header`: read past by the envelope's check, not by the parser's limits.
QByteArray withHeader(const QByteArray& header, const QByteArray& result)
{
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Header>" +
        header +
        "</SOAP-ENV:Header><SOAP-ENV:Body><ns1:getRecordListResponse xmlns:ns1=\"urn:lumora\">"
        "<getRecordListReturn>" +
        result + "</getRecordListReturn></ns1:getRecordListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

QByteArray field(const char* key, const char* value)
{
    return QByteArray("<item><key>") + key + "</key><value>" + value + "</value></item>";
}

QByteArray record(const char* id, const QByteArray& extra = {})
{
    return QByteArray("<item><key>") + id + "</key><value>" + field("id", id) +
        field("operation_date", "2026-03-01 12:00:00") + field("operation_type", "3") + field("sum", "-5") + extra +
        "</value></item>";
}

struct Shape {
    const char* name;
    QByteArray body;
};

std::vector<Shape> shapes()
{
    return {
        {"usual", recordListReply(3)},
        {"empty answer", reply("")},
        {"record folding to nothing", reply(record("7") + "<item><key>8</key><value/></item>")},
        {"comment inside a record", reply(record("7", "<!-- note -->"))},
        {"records as a plain list", reply("<item>" + field("id", "7") + "</item>")},
        {"key given twice", reply(record("7") + record("7"))},
        {"text of the answer's own", reply(record("7") + "stray")},
        {"element beside the items", reply(record("7") + "<total>1</total>")},
        {"field that does not fit", reply(record("7") + record("8", field("place_id", "x")))},
        {"item without a value", reply("<item><key>7</key></item>")},
        // Past the sizes the tree reading allows, outside the answer too.
        {"nesting deeper than allowed",
         withHeader(QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300), record("7"))},
        {"text longer than allowed", withHeader("<a>" + QByteArray(10000001, 'x') + "</a>", record("7"))},
    };
}

struct Outcome {
    bool success = false;
    qint64 errorCode = 0;
    QString reason;
    QVariant answer;
    bool streamed = false;
    QVariantMap records; // by id, as a taker of batches gets them
    QString faultText;
};

using Taking = SOAPRequestDataProvider::RecordTaking;

// The provider's outcome once a taker of batches read what there was to read.
Outcome read(const QByteArray& body, qsizetype threshold, Taking taking)
{
    LoopbackServer server([&](const ReceivedRequest&) { return ScriptedReply{200, body}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    auto provider = queue.run<SOAPRequestDataProvider>(delegate, [&](auto& p) {
        p.setStreamingThreshold(threshold);
        p.setRecordTaking(taking);
        p.requestGetRecordList(std::nullopt);
    });
    Outcome outcome;
    queue.sync([&] {
        const bool complete = provider->readStreamedRecords([&](RecordListStream::Batch& batch) {
            EXPECT_LE(qsizetype(batch.size()), RecordListStream::batchSize);
            for (const QVariantMap& item : batch)
                outcome.records.insert(item.value("id").toString(), item);
            return true;
        });
        outcome.streamed = provider->hasStreamedRecords();
        EXPECT_EQ(complete, outcome.streamed);
        if (!complete)
            outcome.records.clear(); // batches taken before a bad verdict count for nothing
    });
    outcome.success = provider->success();
    outcome.errorCode = provider->error() ? provider->error()->code : 0;
    outcome.reason =
        provider->error() ? provider->error()->userInfo.value("NSLocalizedFailureReason").toString() : QString();
    outcome.answer = provider->parsedData();
    outcome.faultText = provider->SOAPErrorDescription();
    queue.release(provider);
    return outcome;
}

QVariantMap byId(const QVariant& answer)
{
    QVariantMap records;
    for (const QVariant& item : answer.toMap())
        records.insert(item.toMap().value("id").toString(), item);
    return records;
}

TEST(StreamedRecordListTest, StreamingComesToWhatTheTreeReadingMakes)
{
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const Outcome tree = read(shape.body, SOAPRequestDataProvider::defaultStreamingThreshold, Taking::Collected);
        const Outcome collected = read(shape.body, 0, Taking::Collected);
        EXPECT_EQ(collected.success, tree.success);
        EXPECT_EQ(collected.errorCode, tree.errorCode);
        EXPECT_EQ(collected.reason, tree.reason);
        EXPECT_EQ(collected.answer, tree.answer);
        EXPECT_FALSE(collected.streamed);

        for (const Taking taking : {Taking::KeptAside, Taking::FoldedWhenRead}) {
            SCOPED_TRACE(int(taking));
            const Outcome batches = read(shape.body, 0, taking);
            EXPECT_EQ(batches.success, tree.success);
            EXPECT_EQ(batches.errorCode, tree.errorCode);
            EXPECT_EQ(batches.reason.isEmpty(), tree.reason.isEmpty());
            if (batches.streamed) {
                EXPECT_FALSE(batches.answer.isValid());
                EXPECT_EQ(batches.records, byId(tree.answer));
            } else {
                EXPECT_EQ(batches.answer, tree.answer); // an unusual shape is collected
            }
        }
    }
}

// A byte order mark at the start of a value, or of a piece of one, is a character of the value for
// every reading of a record list, and of a fault read instead.
TEST(StreamedRecordListTest, AValueBeginningWithAByteOrderMarkKeepsItInEveryReading)
{
    const QString mark(QChar(0xFEFF));
    const QByteArray markBytes("\xEF\xBB\xBF"); // the same in UTF-8
    const std::pair<QByteArray, QString> comments[] = {
        {"&#65279;a", mark + "a"},
        {markBytes + "a", mark + "a"},
        {"&#65279;", mark},
        {"a<!---->&#65279;b", "a" + mark + "b"},
        {"<![CDATA[" + markBytes + "a]]>", mark + "a"}, // collected, as every reply with a section
    };
    for (const auto& [comment, expected] : comments) {
        SCOPED_TRACE(comment.toStdString());
        const QByteArray body = reply(record("7", field("comment", comment)));
        for (const Taking taking : {Taking::Collected, Taking::KeptAside, Taking::FoldedWhenRead}) {
            SCOPED_TRACE(int(taking));
            const Outcome outcome = read(body, 0, taking);
            ASSERT_TRUE(outcome.success);
            const QVariantMap records = outcome.streamed ? outcome.records : byId(outcome.answer);
            EXPECT_EQ(records.value("7").toMap().value("comment").toString(), expected);
        }
        const Outcome fault = read(soapFault("4", comment), 0, Taking::Collected);
        EXPECT_FALSE(fault.success);
        EXPECT_EQ(fault.faultText, expected);
    }
}

TEST(StreamedRecordListTest, TheUsualShapeIsHandedOverInBatches)
{
    for (const Taking taking : {Taking::KeptAside, Taking::FoldedWhenRead}) {
        SCOPED_TRACE(int(taking));
        const Outcome batches = read(recordListReply(1234), 0, taking);
        ASSERT_TRUE(batches.success);
        EXPECT_TRUE(batches.streamed);
        EXPECT_EQ(batches.records.size(), 1234);
        EXPECT_EQ(batches.records.value("50007").toMap().value("sum"), "-8");
    }
}

TEST(StreamedRecordListTest, ATakerThatStopsLeavesAReplyFoldedWhenReadToBeReadAgain)
{
    const QByteArray body = recordListReply(5000);
    LoopbackServer server([&](const ReceivedRequest&) { return ScriptedReply{200, body}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    auto provider = queue.run<SOAPRequestDataProvider>(delegate, [&](auto& p) {
        p.setStreamingThreshold(0);
        p.setRecordTaking(Taking::FoldedWhenRead);
        p.requestGetRecordList(std::nullopt);
    });
    queue.sync([&] {
        int taken = 0;
        // Stopped while the folding is ahead of the taker, with batches waiting.
        EXPECT_FALSE(provider->readStreamedRecords([&](RecordListStream::Batch&) { return ++taken < 3; }));
        EXPECT_EQ(taken, 3);
        EXPECT_TRUE(provider->success());
        EXPECT_TRUE(provider->hasStreamedRecords());
        qsizetype records = 0;
        EXPECT_TRUE(provider->readStreamedRecords([&](RecordListStream::Batch& batch) {
            records += qsizetype(batch.size());
            return true;
        }));
        EXPECT_EQ(records, 5000);
    });
    queue.release(provider);
}

} // namespace
