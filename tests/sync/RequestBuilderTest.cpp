// Every request of the catalogue against the service's envelope texts, byte for byte, plus the
// escaping rules (credentials XML-escaped, texts through the text utilities, map values as
// given), the User-Agent and the error-report request.
#include "sync/protocol/RequestBuilder.h"
#include "platform/UserDefaults.h"
#include "sync/protocol/InstallationId.h"
#include "sync/protocol/ProtocolEnvironment.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Every request envelope starts with these exact bytes: the XML prolog, the envelope with its six
// namespace declarations and encoding style, and the opening Body tag, with a newline after each.
const QByteArray kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns1="urn:lumora" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:ns2="http://xml.apache.org/xml-soap" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">
<SOAP-ENV:Body>
)";
// No newline follows the closing Envelope tag, so a body that matches must end exactly here.
const QByteArray kTail = "</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>";

// The apiId, login and pass lines match what SetUp's environment returns. Every method element in
// the catalogue opens with them, before its own parameters.
const QByteArray kChunk = R"(<apiId xsi:type="xsd:string">vqm_tabl_cli</apiId>
<login xsi:type="xsd:string">anna@example.org</login>
<pass xsi:type="xsd:string">secret</pass>
)";

// The envelope is assembled as head, the opening method element with a newline, the credentials
// chunk, the parameters, the closing method element with a newline, then the tail. For example,
// envelope("getCurrentRevision", "") puts the chunk directly between <ns1:getCurrentRevision> and
// its closing tag.
QByteArray envelope(const QByteArray& method, const QByteArray& parameters, const QByteArray& chunk = kChunk)
{
    return kHead + "<ns1:" + method + ">\n" + chunk + parameters + "</ns1:" + method + ">\n" + kTail;
}

// Each test runs with an environment installed globally, and the defaults are put back afterwards.
// Tests that install their own environments therefore do not leak into later tests.
class RequestBuilderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ProtocolEnvironment env;
        // The catalogue test expects this exact URL on every request. The error report keeps its
        // scheme, host and port but not its path.
        env.serverAddress = [] { return QStringLiteral("https://service.example:8443/soap/"); };
        env.apiId = [] { return QStringLiteral("vqm_tabl_cli"); };
        env.credentials = [] { return Credentials{QStringLiteral("anna@example.org"), QStringLiteral("secret")}; };
        // A marker escaping, so the test sees which texts went through the text utilities.
        env.insertHTMLCodes = [](const QString& text) { return QStringLiteral("[") + text + QStringLiteral("]"); };
        // These four values come back, in this order, as the defPlaceFromId, defCatId, defSrcId
        // and defPlaceToId parameters of parseTextData.
        env.textImportDefaults = [] { return TextImportDefaults{7, -1, 12, 50001}; };
        ProtocolEnvironment::install(env);
    }
    // Restoring the defaults matters because some tests replace the environment with an empty one
    // or with one carrying another version.
    void TearDown() override { ProtocolEnvironment::install(ProtocolEnvironment::defaults()); }
};

// The arrayType count equals the number of items. Each id is written as the string it was given.
const QByteArray kPlaceIds = R"(<idList SOAP-ENC:arrayType="xsd:int[2]" xsi:type="SOAP-ENC:Array">
<item xsi:type="xsd:int">50001</item>
<item xsi:type="xsd:int">50002</item>
</idList>
)";

// getRecordList always sends this fixed parameter map. When ids are given, it comes before the id
// list.
const QByteArray kRecordParams = R"(<params xsi:type="ns2:Map">
<item>
<key xsi:type="xsd:string">is_report</key>
<value xsi:type="xsd:boolean">false</value>
</item>
<item>
<key xsi:type="xsd:string">is_show_duty</key>
<value xsi:type="xsd:boolean">true</value>
</item>
<item>
<key xsi:type="xsd:string">r_period</key>
<value xsi:type="xsd:int">6</value>
</item>
<item>
<key xsi:type="xsd:string">r_who</key>
<value xsi:type="xsd:int">0</value>
</item>
<item>
<key xsi:type="xsd:string">r_how</key>
<value xsi:type="xsd:int">1</value>
</item>
<item>
<key xsi:type="xsd:string">r_currency</key>
<value xsi:type="xsd:int">0</value>
</item>
<item>
<key xsi:type="xsd:string">r_what</key>
<value xsi:type="xsd:int">6</value>
</item>
</params>
)";

// Each map is a list of key, type and value triples. The "&amp;" is already escaped and must reach
// the body unchanged.
const QList<SoapMap> kTwoMaps = {
    {{"client_id", "int", "12"}, {"name", "string", "Tom &amp; Jerry"}},
    {{"server_id", "int", "50003"}},
};

// The map list's attribute is written in lower case, unlike the id and string lists. Because the
// comparison is byte for byte, that spelling is part of what the test pins.
const QByteArray kTwoMapsList = R"(<list soap-enc:arraytype="ns2:Map[2]" xsi:type="SOAP-ENC:Array">
<item xsi:type="ns2:Map">
<item>
<key xsi:type="xsd:string">client_id</key>
<value xsi:type="xsd:int">12</value>
</item>
<item>
<key xsi:type="xsd:string">name</key>
<value xsi:type="xsd:string">Tom &amp; Jerry</value>
</item>
</item>
<item xsi:type="ns2:Map">
<item>
<key xsi:type="xsd:string">server_id</key>
<value xsi:type="xsd:int">50003</value>
</item>
</item>
</list>
)";

// An empty map list keeps a zero count and closes right after its opening line.
const QByteArray kEmptyMapList = "<list soap-enc:arraytype=\"ns2:Map[0]\" xsi:type=\"SOAP-ENC:Array\">\n</list>\n";

// Each row gives the method name and parameters that envelope() assembles into the expected body.
struct Golden {
    const char* name;
    // A plain function pointer works here because the catalogue's lambdas capture nothing and
    // convert to it.
    UrlRequest (*build)();
    QByteArray method;
    QByteArray parameters;
};

// std::nullopt and an empty list differ. The first leaves idList out entirely, while the second
// writes a zero-length array.
const Golden kCatalogue[] = {
    {"rightAccess, no parameters", [] { return RequestBuilder::getUserRightAccess(); }, "getRightAccess", ""},
    {"currentRevision", [] { return RequestBuilder::getCurrentRevision(); }, "getCurrentRevision", ""},
    {"changeList", [] { return RequestBuilder::getChangeList("1041"); }, "getChangeList",
     "<revision xsi:type=\"xsd:int\">1041</revision>\n"},
    {"placeList, no id list", [] { return RequestBuilder::getPlaceList(std::nullopt); }, "getPlaceList", ""},
    {"placeList, empty id list", [] { return RequestBuilder::getPlaceList(QStringList{}); }, "getPlaceList",
     "<idList SOAP-ENC:arrayType=\"xsd:int[0]\" xsi:type=\"SOAP-ENC:Array\">\n</idList>\n"},
    {"placeList, two ids",
     [] {
         // The four list requests built from the same two ids all expect the same kPlaceIds block.
         return RequestBuilder::getPlaceList(QStringList{"50001", "50002"});
     },
     "getPlaceList", kPlaceIds},
    {"categoryList",
     [] {
         return RequestBuilder::getCategoryList(QStringList{"50001", "50002"});
     },
     "getCategoryList", kPlaceIds},
    {"sourceList",
     [] {
         return RequestBuilder::getSourceList(QStringList{"50001", "50002"});
     },
     "getSourceList", kPlaceIds},
    {"currencyList",
     [] {
         return RequestBuilder::getCurrencyList(QStringList{"50001", "50002"});
     },
     "getCurrencyList", kPlaceIds},
    {"tagList", [] { return RequestBuilder::getTagList(std::nullopt); }, "getTagList", ""},
    {"accumList", [] { return RequestBuilder::getAccumList(std::nullopt); }, "getAccumList", ""},
    {"orderList",
     [] {
         return RequestBuilder::getOrderList(QStringList{"50001", "50002"});
     },
     "getOrderList", kPlaceIds},
    {"recordList, all", [] { return RequestBuilder::getRecordList(std::nullopt); }, "getRecordList", kRecordParams},
    {"recordList, ids",
     [] {
         // With ids, the record parameters come first and the id list follows them.
         return RequestBuilder::getRecordList(QStringList{"50001", "50002"});
     },
     "getRecordList", kRecordParams + kPlaceIds},
    {"setPlaceList", [] { return RequestBuilder::setPlaceList(kTwoMaps); }, "setPlaceList", kTwoMapsList},
    {"setCurrencyList, empty", [] { return RequestBuilder::setCurrencyList({}); }, "setCurrencyList", kEmptyMapList},
    {"setRecordList", [] { return RequestBuilder::setRecordList(kTwoMaps); }, "setRecordList", kTwoMapsList},
    {"deleteObject", [] { return RequestBuilder::deleteObjectObjType("50007", "waste"); }, "deleteObject",
     "<id xsi:type=\"xsd:integer\">50007</id>\n<type xsi:type=\"xsd:string\">waste</type>\n"},
    {"getBalance", [] { return RequestBuilder::getBalance(QDate(2026, 3, 1)); }, "getBalance",
     R"(<params xsi:type="ns2:Map">
<item>
<key xsi:type="xsd:string">restDate</key>
<value xsi:type="xsd:string">2026-03-01</value>
</item>
</params>
)"},
    {"parseTextData",
     [] {
         // Each text comes out wrapped in the marker brackets, and its "<" and "&" stay raw. This
         // shows the texts go only through the installed escaping and get no further XML escaping.
         return RequestBuilder::parseTextData({"Pay 100 <RUB> & co", "QR:t=1"});
     },
     "parseTextData",
     R"(<defPlaceFromId xsi:type="xsd:string">7</defPlaceFromId>
<defCatId xsi:type="xsd:string">-1</defCatId>
<defSrcId xsi:type="xsd:string">12</defSrcId>
<defPlaceToId xsi:type="xsd:string">50001</defPlaceToId>
<list SOAP-ENC:arrayType="xsd:string[2]" xsi:type="SOAP-ENC:Array">
<item xsi:type="xsd:string">[Pay 100 <RUB> & co]</item>
<item xsi:type="xsd:string">[QR:t=1]</item>
</list>
)"},
};

TEST_F(RequestBuilderTest, EveryCatalogueRequestMatchesItsEnvelopeByteForByte)
{
    for (const Golden& golden : kCatalogue) {
        // The trace names the failing catalogue row, since the loop runs all rows inside a single
        // test.
        SCOPED_TRACE(golden.name);
        const UrlRequest request = golden.build();
        EXPECT_EQ(request.body, envelope(golden.method, golden.parameters));
        // Every catalogue request is a POST to the configured server address.
        EXPECT_EQ(request.httpMethod, "POST");
        EXPECT_EQ(request.url, QUrl("https://service.example:8443/soap/"));
        // Only the User-Agent: no SOAPAction and no Content-Type.
        ASSERT_EQ(request.headers.size(), 1);
        EXPECT_EQ(request.headers.first().first, "User-Agent");
    }
}

// A place_id of 0 is written as a nil item on a single line, while a place_id of 1 keeps the usual
// multi-line form. Each map also gets four nil items after its own items.
TEST_F(RequestBuilderTest, AccumulationListWritesNilPlaceAndTheFourNilItems)
{
    const QList<SoapMap> maps = {
        {{"id", "int", "5"}, {"place_id", "int", "0"}},
        {{"id", "int", "6"}, {"place_id", "int", "1"}},
    };
    const QByteArray nils = "<item><key xsi:type=\"xsd:string\">date_from</key><value xsi:nil=\"true\"/></item>\n"
                            "<item><key xsi:type=\"xsd:string\">date_to</key><value xsi:nil=\"true\"/></item>\n"
                            "<item><key xsi:type=\"xsd:string\">pay_period</key><value xsi:nil=\"true\"/></item>\n"
                            "<item><key xsi:type=\"xsd:string\">pay_period_sum</key><value xsi:nil=\"true\"/></item>\n";
    const QByteArray expected =
        "<list soap-enc:arraytype=\"ns2:Map[2]\" xsi:type=\"SOAP-ENC:Array\">\n"
        "<item xsi:type=\"ns2:Map\">\n"
        "<item>\n<key xsi:type=\"xsd:string\">id</key>\n<value xsi:type=\"xsd:int\">5</value>\n</item>\n"
        "<item><key xsi:type=\"xsd:string\">place_id</key><value xsi:nil=\"true\"/></item>\n" +
        nils +
        "</item>\n<item xsi:type=\"ns2:Map\">\n"
        "<item>\n<key xsi:type=\"xsd:string\">id</key>\n<value xsi:type=\"xsd:int\">6</value>\n</item>\n"
        "<item>\n<key xsi:type=\"xsd:string\">place_id</key>\n<value xsi:type=\"xsd:int\">1</value>\n</item>\n" +
        nils + "</item>\n</list>\n";
    EXPECT_EQ(RequestBuilder::setAccumList(maps).body, envelope("setAccumList", expected));
    // An empty input produces the plain empty map list, with no nil items.
    EXPECT_EQ(RequestBuilder::setAccumList({}).body, envelope("setAccumList", kEmptyMapList));
}

TEST_F(RequestBuilderTest, LoginAndPasswordAreXmlEscapedButMapValuesPassAsGiven)
{
    // The apostrophe, ampersand, angle brackets and double quote in the login and password become
    // &apos;, &amp;, &lt;, &gt; and &quot;. The builder name differs from the method name
    // getUserIdByLogin that is sent.
    const UrlRequest login = RequestBuilder::getUserIdByLoginPassword("o'neil@example.org", "p&ss<w>\"rd");
    const QByteArray chunk = "<apiId xsi:type=\"xsd:string\">vqm_tabl_cli</apiId>\n"
                             "<login xsi:type=\"xsd:string\">o&apos;neil@example.org</login>\n"
                             "<pass xsi:type=\"xsd:string\">p&amp;ss&lt;w&gt;&quot;rd</pass>\n";
    EXPECT_EQ(login.body, envelope("getUserIdByLogin", "", chunk));

    // Texts the engine escaped already keep their escaping exactly.
    EXPECT_EQ(RequestBuilder::requiredDictionaryItem({"comment", "string", "it\\&#039;s &lt;ok&gt;"}),
              "<item>\n<key xsi:type=\"xsd:string\">comment</key>\n"
              "<value xsi:type=\"xsd:string\">it\\&#039;s &lt;ok&gt;</value>\n</item>\n");
}

TEST_F(RequestBuilderTest, StringListUsesXmlSafeEscapingUntilTheTextUtilitiesAreInstalled)
{
    // The empty environment has no text escaping, so the builder falls back to XML escaping, and
    // "a&b<c" becomes "a&amp;b&lt;c".
    ProtocolEnvironment::install(ProtocolEnvironment{});
    EXPECT_EQ(RequestBuilder::requiredListOfStrings({"a&b<c"}),
              "<list SOAP-ENC:arrayType=\"xsd:string[1]\" xsi:type=\"SOAP-ENC:Array\">\n"
              "<item xsi:type=\"xsd:string\">a&amp;b&lt;c</item>\n</list>\n");
}

TEST_F(RequestBuilderTest, UserAgentCarriesVersionInstallationIdAndSystemAndStaysForTheProcess)
{
    const QString agent = RequestBuilder::getUserAgentCompound();
    // The agent has the form "ver. <version>, app. <installation id>, <system text>". The id may
    // be a negative integer.
    EXPECT_TRUE(QRegularExpression(R"(^ver\. .*, app\. -?\d+, .+ .*$)").match(agent).hasMatch()) << agent.toStdString();
    EXPECT_TRUE(agent.contains(QStringLiteral("app. ") + InstallationId::current() + QStringLiteral(",")));

    ProtocolEnvironment changed;
    changed.applicationVersion = [] { return QStringLiteral("99.9"); };
    // Only the version differs in this environment, yet the agent text stays the same. The
    // User-Agent is therefore built once and kept for the process.
    ProtocolEnvironment::install(changed);
    EXPECT_EQ(RequestBuilder::getUserAgentCompound(), agent);
    // Requests carry the same kept agent as UTF-8 bytes.
    EXPECT_EQ(RequestBuilder::getCurrentRevision().header("User-Agent"), agent.toUtf8());
}

TEST_F(RequestBuilderTest, InstallationIdIsMadeOnceAndKept)
{
    // Removing the stored key forces current() to make a new id and store it.
    UserDefaults::standard().removeObjectForKey("app_instance_id_v2");
    const QString first = InstallationId::current();
    bool ok = false;
    // The id must parse as a 64-bit integer.
    first.toLongLong(&ok);
    EXPECT_TRUE(ok) << first.toStdString();
    EXPECT_EQ(UserDefaults::standard().stringForKey("app_instance_id_v2"), first);
    // A second call returns the stored value instead of making another.
    EXPECT_EQ(InstallationId::current(), first);
}

TEST_F(RequestBuilderTest, ErrorReportGoesToTheWebHostAsAForm)
{
    const UrlRequest request = RequestBuilder::requestSendCrashReporter("UserID=1&Body=Ж");
    // The web host keeps the service's scheme, host and port, replaces the /soap/ path with "/",
    // and adds a fixed query.
    EXPECT_EQ(request.url.toString(), "https://service.example:8443/?module=v2_start&action=ios_bug");
    EXPECT_EQ(request.httpMethod, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // "UserID=1&Body=" is 14 bytes and Ж is 2 bytes in UTF-8, giving 16, although the QString is
    // only 15 characters long.
    EXPECT_EQ(request.header("Content-Length"), "16"); // bytes, not characters
    EXPECT_EQ(request.body, QString("UserID=1&Body=Ж").toUtf8());
}

} // namespace
