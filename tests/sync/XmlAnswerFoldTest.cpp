// An answer folded from the parser's events must be exactly what the tree reading folds from the
// same reply: the same verdict on its shape, the same value down to the type of each part (null,
// empty, text, list, dictionary), for every shape the folding knows, CDATA sections among them.
#include "sync/protocol/xml/XmlAnswerFold.h"
#include "sync/AmpDecodingEnvironment.h"
#include "sync/ProviderHarness.h"
#include "sync/SoapReplies.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/xml/XMLParsing.h"
#include "sync/protocol/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

// Unlike the reply helper for text pieces, this one adds no `R` element. Each shape writes its
// own, so replies with no answer, two answers or a nested answer can be built.
QByteArray answer(const QByteArray& result)
{
    return soapReply("<ns1:RResponse>" + result + "</ns1:RResponse>");
}

// The reply without its XML declaration, for another one.
QByteArray undeclared(const QByteArray& reply)
{
    // The reply must start with an XML declaration, and its first `?>` must end that declaration.
    // Everything after it is kept, so another declaration or a DOCTYPE can be put in front.
    return reply.mid(reply.indexOf("?>") + 2);
}

// Repeats `item` `count` times, replacing each `%` with the running index: `items(2, "<v>%</v>")`
// gives `<v>0</v><v>1</v>`. Each round replaces in a fresh copy, so the pattern itself is never
// changed.
QByteArray items(int count, const QByteArray& item)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(item).replace("%", QByteArray::number(i));
    return out;
}

// Equal as values and as types, all the way down: a null is not an empty text, nor a list a map.
testing::AssertionResult sameValue(const QVariant& events, const QVariant& tree, const QString& at = "answer")
{
    // A mismatch of type or of nullness fails at once, naming both type names and the path where
    // it was found, before any contents are compared.
    if (events.typeId() != tree.typeId() || events.isNull() != tree.isNull())
        return testing::AssertionFailure()
            << at.toStdString() << ": " << events.typeName() << " against " << tree.typeName();
    // Dictionaries are compared by key list first, then value by value, each recursive call
    // extending the path, as in `answer/50001/sum`.
    if (tree.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = events.toMap();
        const QVariantMap b = tree.toMap();
        // A QVariantMap keeps its keys sorted, so equal key lists mean the same set of keys.
        if (a.keys() != b.keys())
            return testing::AssertionFailure() << at.toStdString() << ": other keys";
        for (auto it = b.begin(); it != b.end(); ++it) {
            if (auto same = sameValue(a.value(it.key()), it.value(), at + "/" + it.key()); !same)
                return same;
        }
        return testing::AssertionSuccess();
    }
    // Lists must match in size; items are then compared by position, with the index added to the
    // path, as in `answer/2`.
    if (tree.typeId() == QMetaType::QVariantList) {
        const QVariantList a = events.toList();
        const QVariantList b = tree.toList();
        if (a.size() != b.size())
            return testing::AssertionFailure() << at.toStdString() << ": " << a.size() << " items against " << b.size();
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (auto same = sameValue(a[i], b[i], at + "/" + QString::number(i)); !same)
                return same;
        }
        return testing::AssertionSuccess();
    }
    // Leaves of equal type are compared as variants, and the failure quotes both texts.
    if (events != tree)
        return testing::AssertionFailure() << at.toStdString() << ": \"" << events.toString().toStdString()
                                           << "\" against \"" << tree.toString().toStdString() << "\"";
    return testing::AssertionSuccess();
}

// `content` is the verdict the tree's `contentOf` must give for the reply. It defaults to
// `Result`, so only the shapes that are not answers name theirs.
struct Shape {
    const char* name;
    QByteArray reply;
    ReplyEnvelope::Content content = ReplyEnvelope::Content::Result;
};

const QByteArray kPair = "<item><key>a</key><value>1</value></item>";

// "another encoding" and "a DOCTYPE" replace or precede the declaration through `undeclared`. "cut
// short" keeps only the first 150 bytes of a well-formed reply.
const Shape kShapes[] = {
    {"a text", answer("<R xsi:type=\"xsd:string\">123</R>")},
    {"a text with blanks and line breaks", answer("<R>\n   12 3 \r\n</R>")},
    {"non-ASCII text with non-ASCII blanks",
     answer("<R>\xC2\xA0"
            "caf\xC3\xA9\xC2\xA0</R>")},
    {"an empty element", answer("<R/>")},
    {"a nil element", answer("<R xsi:nil=\"true\"></R>")},
    {"only blanks", answer("<R>  \n </R>")},
    {"a dictionary of key/value items", answer("<R>" + kPair + "<item><key>b</key><value>2</value></item></R>")},
    {"one key/value item", answer("<R>" + kPair + "</R>")},
    {"a value before its key", answer("<R><item><value>1</value><key>a</key></item></R>")},
    {"a key given twice: an array of dictionaries",
     answer("<R>" + kPair + "<item><key>a</key><value>2</value></item></R>")},
    {"a key that is not a text", answer("<R><item><key><x>a</x></key><value>1</value></item></R>")},
    {"an empty key", answer("<R><item><key/><value>1</value></item>" + kPair + "</R>")},
    {"a key/value item with text of its own", answer("<R><item>t<key>a</key><value>1</value></item></R>")},
    {"a key/value item beside another item", answer("<R>" + kPair + "<item><x>1</x></item></R>")},
    {"key/value items nested in a value",
     answer("<R><item><key>a</key><value><item><key>b</key><value>c</value></item></value></item></R>")},
    {"key/value items not named item",
     answer("<R><p><key>a</key><value>1</value></p><p><key>b</key>"
            "<value>2</value></p></R>")},
    {"a key, a value and a third element", answer("<R><item><key>a</key><value>1</value><x/></item></R>")},
    {"answers to an upload, as the service sends them",
     answer("<R SOAP-ENC:arrayType=\"ns2:Map[3]\" xsi:type=\"SOAP-ENC:Array\" xmlns:SOAP-ENC=\"urn:e\">" +
            items(3,
                  "<item xsi:type=\"ns2:Map\"><item><key xsi:type=\"xsd:string\">client_id</key><value "
                  "xsi:type=\"xsd:string\">%</value></item><item><key>server_id</key><value>90%</value></item>"
                  "<item><key>status</key><value>added</value></item></item>") +
            "</R>")},
    {"records keyed by id",
     answer("<R><item><key>50001</key><value><item><key>sum</key><value>-100</value></item>"
            "<item><key>comment</key><value>tea</value></item></value></item></R>")},
    {"pretty printed lists",
     answer("<R>\n  <item>\n    <item>\n      <key>a</key>\n      <value> 1 </value>\n    </item>\n  </item>\n</R>")},
    {"names and repeated names", answer("<R><x>1</x><y>2</y><y>3</y><z><y>4</y></z></R>")},
    {"repeated names in no order", answer("<R><b>1</b><a>2</a><b>3</b><c/><a>4</a></R>")},
    {"one child holding a list", answer("<R><x><item>a</item><item>b</item></x></R>")},
    {"arrays of arrays", answer("<R><item><item>a</item><item>b</item></item><item><item>c</item></item></R>")},
    {"one item is an array", answer("<R><item>x</item></R>")},
    {"text and children", answer("<R>t<x>1</x></R>")},
    {"text around children", answer("<R> a <x>1</x> b <y/>c</R>")},
    {"children that fold to an empty text", answer("<R>t<x/><y></y></R>")},
    {"entities decoded a second time, across text nodes",
     answer("<R><x>  Tom &amp;amp; Jerry  </x><y>&amp;amp;amp;<b/> </y><z>&amp;<b/>amp;</z></R>")},
    {"character references", answer("<R>&#38;amp; &#x263A;</R>")},
    {"empty values are dropped with their keys", answer("<R>" + kPair + "<item><key>b</key><value/></item></R>")},
    {"a list of empty items", answer("<R><item/><item/></R>")},
    {"an empty text beside a key", answer("<R><item><key>a</key><value>   </value></item></R>")},
    {"a long text", answer("<R>" + QByteArray(300000, 'x') + "</R>")},
    {"a thousand answers",
     answer("<R>" + items(1000, "<item><item><key>id</key><value>%</value></item></item>") + "</R>")},
    {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + undeclared(answer("<R>caf\xE9</R>"))},
    {"attributes and namespaces inside", answer("<R a=\"1\"><x xmlns=\"urn:x\" b=\"2\">v</x><ns1:y>w</ns1:y></R>")},
    {"a comment", answer("<R><x>1</x><!-- c --></R>")},
    {"a processing instruction", answer("<R><?pi data?>1</R>")},
    {"texts split by comments and instructions",
     answer("<R><x> a <!-- c --> b </x><y>&amp;amp;<?pi?>amp; <!--c--></y><z><!-- c --></z> <!--c--> <?pi?></R>")},
    {"comments between key/value items",
     answer("<R><!-- c --><item><key>b</key><!-- c --><value>2</value></item><?pi?>" + kPair + "</R>")},
    {"a CDATA section", answer("<R><![CDATA[<b>&amp;]]></R>")},
    {"CDATA sections one after another and apart",
     answer("<R><![CDATA[ a ]]><![CDATA[b]]> t <![CDATA[c]]><!-- c --><![CDATA[d]]><x>1</x><![CDATA[]]></R>")},
    {"a CDATA section in a value and beside text", answer("<R><x>a<![CDATA[ b ]]>c</x><y><![CDATA[]]></y></R>")},
    {"CDATA sections between key/value items", answer("<R><![CDATA[c]]>" + kPair + "<![CDATA[]]></R>")},
    {"empty CDATA sections between pieces of a text, beside runs of empty items",
     answer("<R><x>a<![CDATA[]]>b<![CDATA[]]>c<![CDATA[]]></x><item/><item/><item>1</item><item/><item/></R>")},
    {"a long CDATA section", answer("<R><![CDATA[" + QByteArray(300000, '>') + "]]></R>")},
    // Not an answer.
    {"a fault", soapFault("4", "bad"), ReplyEnvelope::Content::Fault},
    {"no answer", soapReply("<ns1:RResponse><S>1</S></ns1:RResponse>"), ReplyEnvelope::Content::Unreadable},
    {"two answers", answer("<R>1</R><R>2</R>"), ReplyEnvelope::Content::Unreadable},
    {"an answer inside the answer", answer("<R><R>1</R></R>"), ReplyEnvelope::Content::Unreadable},
    {"a DOCTYPE", "<!DOCTYPE x>" + undeclared(answer("<R>1</R>")), ReplyEnvelope::Content::Unreadable},
    {"an undefined entity", answer("<R>&nothing;</R>"), ReplyEnvelope::Content::Unreadable},
    {"cut short", answer("<R><item>1</item></R>").left(150), ReplyEnvelope::Content::Unreadable},
};

// The parameter is the admit-empty setting, so each test runs once with empty items dropped and
// once with them kept.
class XmlAnswerFoldTest : public testing::TestWithParam<bool> {
protected:
    // A second decoding that shows: both readings must apply it alike.
    AmpDecodingEnvironment decoding_;

    // As a provider sets its parser up; with the empty items kept or not.
    static XMLParsing parser(const QString& valueName = QStringLiteral("value"))
    {
        // Set up the same way for both readings of a reply, so any difference comes from the
        // reading and not the settings.
        XMLParsing parser;
        parser.setMappingKeyNameValueName(QStringLiteral("key"), valueName);
        // Registers the envelope prefix so that qualified `SOAP-ENV` names resolve in this parser.
        parser.registerNameSpaceUri(QStringLiteral("SOAP-ENV"),
                                    QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
        // `GetParam` is static in the parameterised fixture, so this static helper can read the
        // current run's setting.
        parser.setIsAdmitEmptyNodes(GetParam());
        return parser;
    }
};

TEST_P(XmlAnswerFoldTest, EveryShapeFoldsAsTheTreeFoldsIt)
{
    // An empty value name turns the key/value mapping off, so every shape is also checked as it
    // folds without a mapping.
    for (const QString& valueName : {QStringLiteral("value"), QString()}) { // without a mapping too
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string(shape.name) + (valueName.isEmpty() ? ", no mapping" : ""));
            // A fresh parser for each shape and mapping, so no state carries over from one reading
            // to the next.
            XMLParsing reading = parser(valueName);
            const XmlAnswerFold::Answer events = XmlAnswerFold::read(shape.reply, QStringLiteral("R"), reading);
            std::optional<XmlDocument> document = XmlDocument::read(shape.reply);
            // A reply the document cannot be built from has the verdict `Unreadable`, so it still
            // has a verdict to compare.
            const ReplyEnvelope::Content content = document ? ReplyEnvelope::contentOf(*document, QStringLiteral("R"))
                                                            : ReplyEnvelope::Content::Unreadable;
            // Checks the table against the tree's verdict; it is an `EXPECT`, so a wrong table
            // entry is reported without hiding what the events said.
            EXPECT_EQ(content, shape.content);
            // The events must give the tree's verdict; this is asserted because the value
            // comparison below depends on both being answers.
            ASSERT_EQ(events.content, content);
            // Only an answer has a value; faults and refused replies are judged by verdict alone.
            if (content != ReplyEnvelope::Content::Result)
                continue;
            const std::optional<QVariant> tree = reading.parseXmlNodeName(*document, QStringLiteral("R"));
            ASSERT_TRUE(tree.has_value());
            ASSERT_TRUE(events.value.has_value());
            // `sameValue` returns an AssertionResult, so a failure reports the path of the first
            // part that differs.
            EXPECT_TRUE(sameValue(*events.value, *tree));
        }
    }
}

// One text may be as long as the parser takes one text node to be, whether it comes in one piece
// or in pieces split by comments, instructions or elements. Past that, the events refuse the
// answer as the service's, too large to read, and the tree reads nothing from it; up to it, both
// read the text whole.
TEST_P(XmlAnswerFoldTest, ATextIsHeldToTheLimitOfOneTextInAllItsPieces)
{
    // Each half is 6,000,004 characters, under the 10,000,000 the "at the limit" reply reads. The
    // two halves together, 12,000,008, pass it, so the check must count the pieces together and
    // not one at a time.
    const QByteArray half(6000004, 'x');
    const std::pair<const char*, QByteArray> pastTheLimit[] = {
        {"one piece", QByteArray(10000001, 'x')},
        {"split by comments", half + "<!-- c -->" + half},
        {"split by an instruction", half + "<?pi?>" + half},
        {"split by an element", half + "<b/>" + half},
    };
    // One parser serves all the cases, as every reading here ends in a verdict and not a value.
    XMLParsing reading = parser();
    for (const auto& [name, text] : pastTheLimit) {
        SCOPED_TRACE(name);
        const QByteArray reply = answer("<R><x>" + text + "</x></R>");
        EXPECT_EQ(XmlAnswerFold::read(reply, QStringLiteral("R"), reading).content, ReplyEnvelope::Content::Oversized);
        // Whether or not the document itself is built, the tree must not give an answer from it.
        if (std::optional<XmlDocument> document = XmlDocument::read(reply)) {
            EXPECT_FALSE(reading.parseXmlNodeName(*document, QStringLiteral("R")).has_value());
        }
    }

    // 5,000,000 `x` and 5,000,000 `y` around a comment make a text of exactly 10,000,000
    // characters, which both readings must take.
    const QByteArray atTheLimit = answer("<R><x>" + QByteArray(5000000, 'x') + "<!-- c -->" + QByteArray(5000000, 'y') +
                                         "</x></R>");
    const XmlAnswerFold::Answer events = XmlAnswerFold::read(atTheLimit, QStringLiteral("R"), reading);
    ASSERT_EQ(events.content, ReplyEnvelope::Content::Result);
    std::optional<XmlDocument> document = XmlDocument::read(atTheLimit);
    ASSERT_TRUE(document.has_value());
    const std::optional<QVariant> tree = reading.parseXmlNodeName(*document, QStringLiteral("R"));
    ASSERT_TRUE(tree.has_value() && events.value.has_value());
    // The comment is dropped and the pieces are joined, so `x` holds all 10,000,000 characters.
    EXPECT_EQ(tree->toMap().value(QStringLiteral("x")).toString().size(), 10000000);
    EXPECT_TRUE(sameValue(*events.value, *tree));
}

// What the parser bounds besides a text (a CDATA section, a comment, an instruction, an attribute, a
// name) and what it holds at once (one of the first three just short of its length, in a reply
// longer than that) is one verdict on both readings: the events find the answer too large to read,
// and the tree reads nothing. Well inside those bounds both read the answer.
TEST_P(XmlAnswerFoldTest, EveryLimitOfTheParserIsOneVerdictOnBothReadings)
{
    // 10,000,010 characters lies past the 10,000,000 that one text may hold. The "just short"
    // pieces of 9,999,000 are followed by 2,000 more, so the content passes that length in total.
    const QByteArray pastTheLength(10000010, 'x');
    const QByteArray justShort(9999000, 'x');
    const QByteArray more(2000, 'y');
    const std::pair<const char*, QByteArray> pastTheLimit[] = {
        {"a CDATA section", "<![CDATA[" + pastTheLength + "]]>"},
        {"a comment", "<!--" + pastTheLength + "-->"},
        {"an instruction", "<?pi " + pastTheLength + "?>"},
        {"an attribute", "<b a=\"" + pastTheLength + "\"/>"},
        {"a name", "<" + QByteArray(100000, 'b') + "/>"},
        {"a CDATA section just short", "<![CDATA[" + justShort + "]]>" + more},
        {"a comment just short", "<!--" + justShort + "-->" + more},
        {"an instruction just short", "<?pi " + justShort + "?>" + more},
    };
    XMLParsing reading = parser();
    for (const auto& [name, value] : pastTheLimit) {
        SCOPED_TRACE(name);
        const QByteArray reply = answer("<R><x>" + value + "</x></R>");
        // The events refuse each of these as too large; unlike a long text, the tree document is
        // not built at all.
        EXPECT_EQ(XmlAnswerFold::read(reply, QStringLiteral("R"), reading).content, ReplyEnvelope::Content::Oversized);
        EXPECT_FALSE(XmlDocument::read(reply).has_value());
    }

    // The comment (9,000,000), the text (2,000,000) and the section (5,000,000) are each well
    // under their bounds, though the reply as a whole passes 10,000,000. Both readings must still
    // read it, and read it alike.
    const QByteArray inside = answer("<R><x><!--" + QByteArray(9000000, 'x') + "-->" + QByteArray(2000000, 'y') +
                                     "<![CDATA[" + QByteArray(5000000, 'z') + "]]></x></R>");
    const XmlAnswerFold::Answer events = XmlAnswerFold::read(inside, QStringLiteral("R"), reading);
    ASSERT_EQ(events.content, ReplyEnvelope::Content::Result);
    std::optional<XmlDocument> document = XmlDocument::read(inside);
    ASSERT_TRUE(document.has_value());
    const std::optional<QVariant> tree = reading.parseXmlNodeName(*document, QStringLiteral("R"));
    ASSERT_TRUE(tree.has_value() && events.value.has_value());
    EXPECT_TRUE(sameValue(*events.value, *tree));
}

// Runs each parameterised test twice, named "dropped" and "kept" after the admit-empty setting.
INSTANTIATE_TEST_SUITE_P(EmptyItems, XmlAnswerFoldTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "kept" : "dropped"; });

TEST(XmlAnswerFoldProviderTest, AnAnswerInACdataSectionIsRead)
{
    // The tree reads a CDATA section as a child without a name, which folds to its text.
    const QByteArray reply = soapReply("<ns1:getCurrentRevisionResponse><getCurrentRevisionReturn><![CDATA[42]]>"
                                       "</getCurrentRevisionReturn></ns1:getCurrentRevisionResponse>");
    // Every request gets the same reply with status 200; the revision is inside a CDATA section.
    LoopbackServer server([&](const ReceivedRequest&) { return ScriptedReply{200, reply}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    // Builds the provider on the queue and asks it for the current revision.
    auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestGetCurrentRevision(); });
    // The delegate must have seen the request finish before the provider's outcome is checked.
    ASSERT_TRUE(delegate.finished());
    EXPECT_TRUE(provider->success());
    // The answer is the section's text, as a QString variant, with no element name around it.
    EXPECT_EQ(provider->parsedData(), QVariant("42"));
    // The provider is given back to the queue that made it, once the checks are done.
    queue.release(provider);
}

} // namespace
