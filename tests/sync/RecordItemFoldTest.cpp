// The push parser's events fold the usual record shape straight into records; what the stream
// hands on must be what the tree reading makes of the same reply, also for the texts where the
// two could part: blanks around a text, entities decoded a second time, a field without text,
// non-ASCII blanks, comments and processing instructions. Shapes that only look usual, text
// between the elements among them, are left to the general folding (unusual), never folded
// differently; records that cannot be stored (one id twice, a record that folds to nothing) are
// refused.
#include "sync/AmpDecodingEnvironment.h"
#include "sync/RecordListReply.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/records/RecordListStream.h"
#include "sync/protocol/xml/XMLParsing.h"

#include <gtest/gtest.h>

namespace {

// Wraps the given record items in the SOAP envelope and the getRecordList response elements, so
// they become the children of getRecordListReturn. A newline sits before the first item, so every
// body starts with a text between elements.
QByteArray reply(const QByteArray& records)
{
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
           "<ns1:getRecordListResponse xmlns:ns1=\"urn:lumora\"><getRecordListReturn>\n" +
        records + "</getRecordListReturn></ns1:getRecordListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// One field of a record as a key/value item. Key and value are pasted in raw, so callers can put
// blanks, entities, comments or markup straight into the texts.
QByteArray field(const QByteArray& key, const QByteArray& value)
{
    return "<item><key>" + key + "</key><value>" + value + "</value></item>\n";
}

// A record item whose key is `key`, with an "id" field holding the same text and fixed
// operation_type, operation_date and sum fields, then `fields`. The newlines and indentation
// between its elements are part of the usual shape. A key with blanks, such as " 7\n", goes into
// both the record key and the id text.
QByteArray record(const QByteArray& key, const QByteArray& fields)
{
    return "<item>\n <key>" + key + "</key>\n <value>\n" + field("id", key) + field("operation_type", "3") +
        field("operation_date", "2026-03-01 12:00:00") + field("sum", "-100") + fields + "</value>\n</item>\n";
}

class RecordItemFoldTest : public testing::Test {
protected:
    // Names "key" and "value" as the pair element names, so item lists fold into maps, and
    // registers the envelope namespace. The stream takes this parser's folding, so the settings
    // must be made before any call to stream().
    RecordItemFoldTest()
    {
        parser_.setMappingKeyNameValueName(QStringLiteral("key"), QStringLiteral("value"));
        parser_.registerNameSpaceUri(QStringLiteral("SOAP-ENV"),
                                     QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    }

    // Each call builds a new stream over getRecordListReturn from the parser's folding, so no read
    // carries state from an earlier one.
    RecordListStream stream() const
    {
        return RecordListStream(QStringLiteral("getRecordListReturn"), SOAPRequestDataProvider::GetRecordList,
                                parser_.folding());
    }

    // The records the stream hands on, keyed as the tree reading keys them (by "id").
    QVariantMap streamed(const QByteArray& body, RecordListStream::Outcome* outcome) const
    {
        // Keyed by the "id" text, so a later item with the same id would overwrite an earlier one
        // here. The duplicate cases in the last test check the verdict instead of this map.
        QVariantMap records;
        *outcome = stream()
                       .read(body,
                             [&](RecordListStream::Batch& batch) {
                                 for (const QVariantMap& item : batch)
                                     records.insert(item.value("id").toString(), item);
                                 // Returning true lets the stream go on to further batches.
                                 return true;
                             })
                       .outcome;
        return records;
    }

    // The reference reading: the whole body as a tree, with the getRecordListReturn value taken as
    // a map of items and rekeyed by each item's "id", so both sides compare record for record.
    QVariantMap treeRecords(const QByteArray& body)
    {
        QVariantMap records;
        for (const QVariant& item :
             parser_.parseXmlNodeName(body, QStringLiteral("getRecordListReturn")).value().toMap())
            records.insert(item.toMap().value("id").toString(), item);
        return records;
    }

    XMLParsing parser_;
};

TEST_F(RecordItemFoldTest, UsualRecordsComeOutAsTheTreeReadingFoldsThem)
{
    // The last shape puts a comment before the first record, a processing instruction before a
    // record's fields, a comment before a field's text, a comment before record 8's key, and a
    // processing instruction after the last record.
    const struct {
        const char* name;
        QByteArray records;
    } cases[] = {
        {"blanks around texts", record(" 7\n", field(" comment ", "\n  lunch  \t"))},
        {"entities decoded twice", record("7", field("comment", "fish &amp;amp; chips &lt;b&gt;"))},
        {"a field without text", record("7", field("comment", "") + field("place_id", "  "))},
        {"non-ASCII blanks and text",
         record("7",
                field("comment",
                      "\xC2\xA0"
                      "caf\xC3\xA9"
                      "\xC2\xA0"))},
        {"comments and processing instructions between elements",
         "<!-- first -->" + record("7", "<?note x?>" + field("comment", "<!-- c -->lunch")) +
             QByteArray(record("8", {})).replace("<key>", "<!-- c --><key>") + "<?pi?>"},
    };
    for (const auto& shape : cases) {
        SCOPED_TRACE(shape.name);
        // The same body goes to both readings, so whatever the tree reading makes of blanks,
        // entities and empty texts is what the stream must match.
        const QByteArray body = reply(shape.records);
        RecordListStream::Outcome outcome{};
        const QVariantMap records = streamed(body, &outcome);
        // Read means the stream folded the shape itself; Unusual here would only pass the work to
        // the general folding.
        EXPECT_EQ(outcome, RecordListStream::Outcome::Read);
        EXPECT_EQ(records, treeRecords(body));
    }
}

TEST_F(RecordItemFoldTest, ShapesThatOnlyLookUsualAreLeftToTheGeneralFolding)
{
    // Each shape differs from the usual one at one spot. Every replace pattern occurs once in
    // record(): "<key>7" only at the record key, "<value>\n" only at the record's value, and
    // "<item><key>id" only at the id field.
    const struct {
        const char* name;
        QByteArray records;
    } cases[] = {
        {"a field key given twice", record("7", field("sum", "1") + field("sum", "2"))},
        {"a null field key given twice", record("7", field("sum", "") + field("sum", "2"))},
        {"text in CDATA", record("7", field("comment", "<![CDATA[a]]>"))},
        {"an element inside a field", record("7", field("comment", "<b>a</b>"))},
        {"a text split by a comment", record("7", field("comment", "fish <!-- c --> chips"))},
        {"text beside the fields", record("7", "stray")},
        {"text before a record", "stray" + record("7", {})},
        {"text before a record's key", QByteArray(record("7", {})).replace("<key>7", "stray<key>7")},
        {"text before a record's value", QByteArray(record("7", {})).replace("</key>\n <value>", "</key>stray<value>")},
        {"text before a field", QByteArray(record("7", {})).replace("<value>\n", "<value>stray")},
        {"text before a field's key", QByteArray(record("7", {})).replace("<item><key>id", "<item>stray<key>id")},
        {"text between records", record("7", {}) + "stray" + record("8", {})},
        {"a field without a key", record("7", "<item><value>1</value></item>")},
        {"an empty record key", "<item><key/><value>" + field("id", "7") + "</value></item>"},
    };
    for (const auto& shape : cases) {
        SCOPED_TRACE(shape.name);
        RecordListStream::Outcome outcome{};
        // Only the outcome is checked; the records handed on are dropped.
        streamed(reply(shape.records), &outcome);
        EXPECT_EQ(outcome, RecordListStream::Outcome::Unusual);
    }
}

TEST_F(RecordItemFoldTest, RecordsThatCannotBeStoredAreRefused)
{
    QByteArray records;
    // 150 fillers with ids 100 to 249 go between the two items with id 7, so the twin is item 152
    // (1 + 150 + 1) and, per the case name, arrives in a later batch.
    for (int i = 0; i < 150; ++i)
        records += record(QByteArray::number(100 + i), {});
    // Record 8 with its id field rewritten to 7. Its record key stays 8, so only the "id" values
    // collide.
    const QByteArray twinOf7 = QByteArray(record("8", {})).replace(field("id", "8"), field("id", "7"));
    const struct {
        const char* name;
        QByteArray records;
        QString problem;
    } cases[] = {
        {"one id in two items", record("7", {}) + twinOf7, "\"id\" of item 2 is the id of an earlier item: \"7\""},
        {"one id in two batches", record("7", {}) + records + twinOf7,
         "\"id\" of item 152 is the id of an earlier item: \"7\""},
        {"a record folding to nothing", record("7", {}) + "<item><key>8</key><value/></item>", "item 2 has no \"id\""},
        {"a record whose fields are all empty",
         record("7", {}) + "<item><key>8</key><value>" + field("comment", "") + "</value></item>",
         "item 2 has no \"id\""},
    };
    for (const auto& shape : cases) {
        SCOPED_TRACE(shape.name);
        // The taker accepts every batch, so an Unfit verdict can come only from the records
        // themselves.
        const RecordListStream::Verdict verdict =
            stream().read(reply(shape.records), [](RecordListStream::Batch&) { return true; });
        EXPECT_EQ(verdict.outcome, RecordListStream::Outcome::Unfit);
        // Items are counted from 1. Both an empty value element and a value whose only field has
        // no text leave the item without an "id".
        EXPECT_EQ(verdict.problem.text, shape.problem);
    }
}

} // namespace
