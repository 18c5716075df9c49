// A text value in pieces (text nodes split by comments, processing instructions and elements,
// entity references between them) is joined as one text whichever way a reply is read: the tree,
// the answer folded from the parser's events, and the streaming reader collecting an answer. Each
// piece is trimmed and appended, and the whole is decoded once, when it is complete: the decoder
// sees each value once, however many pieces it came in, so that reading costs the text's length
// and not the square of its pieces' number; an entity split across pieces is decoded whole.
#include "foundation/AllFunc.h"
#include "sync/SoapReplies.h"
#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/records/RecordListStream.h"
#include "sync/protocol/xml/XMLParsing.h"
#include "sync/protocol/xml/XmlAnswerFold.h"
#include "sync/protocol/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QByteArray answer(const QByteArray& result)
{
    return soapReply("<ns1:RResponse><R>" + result + "</R></ns1:RResponse>");
}

struct Reading {
    const char* name;
    std::function<std::optional<QVariant>(const QByteArray& reply, XMLParsing& parser)> read;
};

const Reading kReadings[] = {
    {"tree",
     [](const QByteArray& reply, XMLParsing& parser) -> std::optional<QVariant> {
         std::optional<XmlDocument> document = XmlDocument::read(reply);
         return document ? parser.parseXmlNodeName(*document, QStringLiteral("R")) : std::nullopt;
     }},
    {"tree freeing its nodes",
     [](const QByteArray& reply, XMLParsing& parser) -> std::optional<QVariant> {
         std::optional<XmlDocument> document = XmlDocument::read(reply);
         parser.setFreeMemoryUpLimit(1);
         return document ? parser.parseXmlNodeName(*document, QStringLiteral("R")) : std::nullopt;
     }},
    {"events",
     [](const QByteArray& reply, XMLParsing& parser) {
         return XmlAnswerFold::read(reply, QStringLiteral("R"), parser).value;
     }},
    {"streaming reader",
     [](const QByteArray& reply, XMLParsing& parser) {
         const RecordListStream stream(QStringLiteral("R"), SOAPRequestDataProvider::GetRecordList, parser.folding());
         return stream.collect(reply, parser).answer;
     }},
};

class TextPiecesTest : public testing::Test {
protected:
    TextPiecesTest()
    {
        ProtocolEnvironment environment;
        environment.replaceHTMLCodes = [this](const QString& text) {
            ++decodings_;
            decodedCharacters_ += text.size();
            return AllFunc::replaceHTMLCodes(text);
        };
        ProtocolEnvironment::install(environment);
    }
    ~TextPiecesTest() override { ProtocolEnvironment::install(ProtocolEnvironment::defaults()); }

    static XMLParsing parser()
    {
        XMLParsing parser;
        parser.setMappingKeyNameValueName(QStringLiteral("key"), QStringLiteral("value"));
        return parser;
    }

    // The text of `<v>` holding `text` in an answer, read every way.
    void expectReadAs(const QByteArray& text, const QString& expected)
    {
        const QByteArray reply = answer("<v>" + text + "</v>");
        for (const Reading& reading : kReadings) {
            SCOPED_TRACE(reading.name);
            XMLParsing parsing = parser();
            const std::optional<QVariant> value = reading.read(reply, parsing);
            ASSERT_TRUE(value.has_value());
            QVariant v = value->toMap().value(QStringLiteral("v"));
            if (v.typeId() == QMetaType::QVariantMap)
                v = v.toMap().value(QStringLiteral("nodeContent"));
            EXPECT_EQ(v.toString(), expected);
        }
    }

    int decodings_ = 0;
    qsizetype decodedCharacters_ = 0;
};

// The text "&amp;" and then `count` pieces of one letter, split by comments and instructions in
// turn: "&" and the letters once decoded.
QByteArray pieces(int count)
{
    QByteArray out = "&amp;amp;";
    for (int i = 0; i < count; ++i)
        out += i % 2 == 0 ? "a<!---->" : "a<?pi?>";
    return out;
}

TEST_F(TextPiecesTest, AValueInManyPiecesIsDecodedOnceWhole)
{
    const int count = 5000;
    const QString letters(count, QLatin1Char('a'));
    // The answer's own text and its child's, both in pieces.
    const QByteArray reply = answer(pieces(count) + "<x>" + pieces(count) + "</x>");
    const qsizetype joined = 5 + count; // "&amp;" and the letters, as the decoder is given them
    for (const Reading& reading : kReadings) {
        SCOPED_TRACE(reading.name);
        decodings_ = 0;
        decodedCharacters_ = 0;
        XMLParsing parsing = parser();
        const std::optional<QVariant> value = reading.read(reply, parsing);
        ASSERT_TRUE(value.has_value());
        const QVariantMap folded = value->toMap();
        EXPECT_EQ(folded.value(QStringLiteral("nodeContent")).toString(), "&" + letters);
        EXPECT_EQ(folded.value(QStringLiteral("childs")).toMap().value(QStringLiteral("x")).toString(), "&" + letters);
        EXPECT_EQ(decodings_, 2);
        EXPECT_EQ(decodedCharacters_, 2 * joined);
    }
}

TEST_F(TextPiecesTest, AnEntitySplitAcrossPiecesIsDecodedWhole)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"Tom &amp;am<!-- c -->p; Jerry", "Tom & Jerry"},
        {"&amp;l<?pi?>t;", "<"},
        {"&amp;<!---->#<?pi?>3<!---->8<!---->;", "&"},
        {"&amp;am&#112;;", "&"}, // a character reference in the middle: one text node
        {"&amp;amp;<!---->amp;", "&"}, // escaped twice, split in the second escape
        {" a &amp; <!----> b ", "a &b"}, // each piece trimmed on its own
        {"&amp;g<x/>t;", ">"}, // an element between: the text around it is one text, decoded whole
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        expectReadAs(text, expected);
    }
}

// U+FEFF is the byte order mark only at the very start of a document; at the start of a text, or
// of any piece of one, it is a character of the value like any other.
TEST_F(TextPiecesTest, AByteOrderMarkInsideTheReplyIsACharacterOfTheText)
{
    const QString mark(QChar(0xFEFF));
    const QByteArray markBytes("\xEF\xBB\xBF"); // the same in UTF-8
    const std::pair<QByteArray, QString> cases[] = {
        {"&#65279;a", mark + "a"},
        {"&#xFEFF;a", mark + "a"},
        {markBytes + "a", mark + "a"},
        {"&#65279;", mark}, // a value of the mark alone is not empty
        {"&#65279;&#65279;a", mark + mark + "a"},
        {"&amp;#65279;a", mark + "a"}, // made by the second decoding
        {"a<!---->&#65279;b", "a" + mark + "b"}, // a piece after a comment
        {"a<x/>&#65279;b", "a" + mark + "b"}, // a piece after an element
        {"<![CDATA[" + markBytes + "a]]>", mark + "a"},
        {"<![CDATA[&#65279;]]>", "&#65279;"}, // no reference inside a section
        {"<![CDATA[x]]>&#65279;a", mark + "a"}, // the element's own text after a section
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        expectReadAs(text, expected);
    }
}

} // namespace
