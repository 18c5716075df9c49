// Folding of replies into text, dictionary, array and null, and the parser's refusals
// (not XML, DOCTYPE, entity tricks), table-driven.
#include "sync/protocol/xml/XMLParsing.h"
#include "sync/AmpDecodingEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Wraps a body in a whole SOAP envelope, with the XML declaration, inside `Body` and
// `ns1:RResponse`. The envelope declares the `SOAP-ENV` and `xsi` prefixes, so bodies can carry
// `xsi:type` and `xsi:nil` attributes without declaring them.
QByteArray reply(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"urn:lumora\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<SOAP-ENV:Body><ns1:RResponse>" +
        body + "</ns1:RResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Builds the expected dictionary from literal pairs and returns it as a QVariant, so it compares
// directly with what the parser gives. A key given twice keeps its later value, as
// `QVariantMap::insert` replaces.
QVariant map(std::initializer_list<std::pair<const char*, QVariant>> entries)
{
    QVariantMap out;
    for (const auto& [key, value] : entries)
        out.insert(QString::fromUtf8(key), value);
    return out;
}

// Wraps literal items as a QVariantList inside a QVariant. Each `const char*` item becomes a
// QString variant, the same type the parser gives for text.
QVariant list(std::initializer_list<QVariant> items)
{
    return QVariantList(items);
}

// One key/value item under the default mapping names; a parser with no mapping set folds it to
// `{a: "1"}`, as the fold cases below show.
const QByteArray kPair = "<item><key>a</key><value>1</value></item>";

// `expected` as `std::nullopt` means the parser must find nothing, while an invalid QVariant means
// it found the element with a null value. `admitEmpty` is passed to `setIsAdmitEmptyNodes` before
// reading.
struct FoldCase {
    const char* name;
    QByteArray body;
    std::optional<QVariant> expected;
    bool admitEmpty = false;
};

// Each body holds the `R` element itself, so "missing element is nothing" can give an `Other`
// element in its place. Only the last two "admitted" cases turn empty items on.
const FoldCase kFoldCases[] = {
    {"leaf text", "<R>123</R>", QVariant("123")},
    {"leaf text is trimmed, pretty printing ignored", "<R>\n   12 3 \n</R>", QVariant("12 3")},
    {"one map item becomes a dictionary", "<R>" + kPair + "</R>", map({{"a", "1"}})},
    {"map of several keys", "<R>" + kPair + "<item><key>b</key><value>2</value></item></R>",
     map({{"a", "1"}, {"b", "2"}})},
    {"repeated key: the mapping fails and the pairs stay an array",
     "<R>" + kPair + "<item><key>a</key><value>2</value></item></R>",
     list({map({{"key", "a"}, {"value", "1"}}), map({{"key", "a"}, {"value", "2"}})})},
    {"array of maps in document order",
     "<R><item>" + kPair + "<item><key>b</key><value>2</value></item></item><item>" + kPair + "</item></R>",
     list({map({{"a", "1"}, {"b", "2"}}), map({{"a", "1"}})})},
    {"one item is still an array", "<R><item>x</item></R>", list({"x"})},
    {"map of maps (records keyed by id)",
     "<R><item><key>50001</key><value><item><key>sum</key><value>-100</value></item>"
     "<item><key>comment</key><value>tea</value></item></value></item></R>",
     map({{"50001", map({{"sum", "-100"}, {"comment", "tea"}})}})},
    {"differently named children give a dictionary, repeated names an array", "<R><x>1</x><y>2</y><y>3</y></R>",
     map({{"x", "1"}, {"y", list({"2", "3"})}})},
    {"array of arrays keeps its inner arrays",
     "<R><item><item>a</item><item>b</item></item><item><item>c</item></item></R>",
     list({list({"a", "b"}), list({"c"})})},
    {"text and children together", "<R>t<x>1</x></R>", map({{"nodeContent", "t"}, {"childs", map({{"x", "1"}})}})},
    {"attributes never enter the result", "<R xsi:type=\"xsd:string\" a=\"b\">v</R>", QVariant("v")},
    {"CDATA is text", "<R><![CDATA[<b>&]]></R>", QVariant("<b>&")},
    {"empty element is a null value", "<R/>", QVariant()},
    {"nil element is a null value", "<R xsi:nil=\"true\"/>", QVariant()},
    {"empty values are removed with their keys", "<R>" + kPair + "<item><key>b</key><value/></item></R>",
     map({{"a", "1"}})},
    {"a list of empty items becomes null", "<R><item/><item/></R>", QVariant()},
    {"admitted empty items keep their places", "<R><item/><item>" + kPair + "</item></R>",
     list({QVariant(), map({{"a", "1"}})}), true},
    {"admitted empty items in runs keep their number and places",
     "<R><item/><item/><item/><item>x</item><item/><item/></R>",
     list({QVariant(), QVariant(), QVariant(), "x", QVariant(), QVariant()}), true},
    {"missing element is nothing", "<Other>1</Other>", std::nullopt},
};

class XMLParsingTest : public testing::Test {
protected:
    // Constructed before and destroyed after each test body, so whatever it sets up spans every
    // parse in the test, the second decoding below among them.
    AmpDecodingEnvironment decoding_;
};

TEST_F(XMLParsingTest, FoldsRepliesAsTheServiceSendsThem)
{
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.name);
        // A fresh parser per case, so one case's admit-empty setting never reaches the next.
        XMLParsing parser;
        parser.setIsAdmitEmptyNodes(c.admitEmpty);
        const std::optional<QVariant> result = parser.parseXmlNodeName(reply(c.body), "R");
        // Presence is compared first and asserted, so a case expecting nothing never dereferences
        // an empty optional below.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) {
            // Checked on its own so that a failure names a null result against a non-null one, not
            // only two unequal variants.
            EXPECT_EQ(result->isValid(), c.expected->isValid());
            EXPECT_EQ(*result, *c.expected) << result->toString().toStdString();
        }
    }
}

// The reply's `&amp;amp;` is `&amp;` after the XML reading; a second decoding turns it into `&`,
// and the two blanks at each end are trimmed away.
TEST_F(XMLParsingTest, DoublyEscapedAmpersandIsDecodedTwiceAndTrimmed)
{
    XMLParsing parser;
    EXPECT_EQ(parser.parseXmlNodeName(reply("<R>  Tom &amp;amp; Jerry  </R>"), "R"), QVariant("Tom & Jerry"));
}

TEST_F(XMLParsingTest, UnreadableRepliesGiveNothing)
{
    // Each must give no value at all, not a null: empty input, ill-formed XML, any DOCTYPE, an
    // entity that expands nested entities, an entity pointing outside the document, an undefined
    // entity, and bytes that are not UTF-8.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<R>1</R><R>2</R>", // two roots
        "<R>unclosed", // truncated
        "<?xml version=\"1.0\"?><!DOCTYPE R><R>1</R>", // any DOCTYPE
        "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><R>&b;</R>",
        "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R>&x;</R>",
        "<R>&undefined;</R>",
        "<R>\xff\xfe</R>", // not UTF-8
    };
    for (const QByteArray& xml : cases) {
        SCOPED_TRACE(xml.toStdString());
        XMLParsing parser;
        EXPECT_FALSE(parser.parseXmlNodeName(xml, "R").has_value());
    }
}

TEST_F(XMLParsingTest, FaultIsFoundThroughTheRegisteredEnvelopePrefix)
{
    const QByteArray fault =
        reply("<SOAP-ENV:Fault><faultcode>4</faultcode><faultstring>bad</faultstring></SOAP-ENV:Fault>");
    XMLParsing parser;
    // `SOAP-ENV:Fault` cannot be matched until its prefix is known to the parser, even though the
    // reply itself declares it.
    EXPECT_FALSE(parser.parseXmlNodeName(fault, "SOAP-ENV:Fault").has_value()); // prefix unknown
    // Once the prefix is bound to the envelope's namespace URI, the name resolves and the fault's
    // two children fold to a dictionary of texts.
    parser.registerNameSpaceUri("SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/");
    EXPECT_EQ(parser.parseXmlNodeName(fault, "SOAP-ENV:Fault"), map({{"faultcode", "4"}, {"faultstring", "bad"}}));
}

TEST_F(XMLParsingTest, WithoutMappingListsStayArrays)
{
    XMLParsing parser;
    // An empty value name turns the key/value mapping off. The single item stays a one-element
    // array holding a dictionary of its `key` and `value` children.
    parser.setMappingKeyNameValueName("key", "");
    EXPECT_EQ(parser.parseXmlNodeName(reply("<R>" + kPair + "</R>"), "R"), list({map({{"key", "a"}, {"value", "1"}})}));
}

TEST_F(XMLParsingTest, FreeingModeGivesTheSameResultAndSurvivesNestedMatches)
{
    // 200 outer items, each holding one `id` pair. With the mapping on, the result is a list of
    // 200 dictionaries `{id: "0"}` … `{id: "199"}`.
    QByteArray body = "<R>";
    for (int i = 0; i < 200; ++i)
        body += "<item><item><key>id</key><value>" + QByteArray::number(i) + "</value></item></item>";
    body += "</R>";
    XMLParsing keeping;
    XMLParsing freeing;
    // Only the second parser is switched into the freeing mode; the first gives the result it must
    // reproduce.
    freeing.setFreeMemoryUpLimit(16);
    const auto expected = keeping.parseXmlNodeName(reply(body), "R");
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(expected->toList().size(), 200);
    EXPECT_EQ(freeing.parseXmlNodeName(reply(body), "R"), expected);

    // "//R" matches both elements; the inner one must not be freed before its own turn.
    EXPECT_EQ(freeing.parseXmlNodeName(reply("<R><R>x</R></R>"), "R"), list({map({{"R", "x"}}), "x"}));
}

} // namespace
