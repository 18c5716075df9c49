// The service holds every call to its method's schema as a strict encoded SOAP service would:
// a request such a service would not take gets a SOAP fault and a line in the request log
// saying why, and changes nothing; spellings such a service reads as the same are taken.
#include "StandinClient.h"

using namespace EnvelopeTexts;

namespace {

// kLogin and kPass match, character for character, the credential elements that the envelope
// helper writes for kAnna and kPassword. Cases can therefore swap or drop them with plain
// QString::replace and remove. If a text does not match, those calls leave the request unchanged.
const QString kLogin = QStringLiteral("<login xsi:type=\"xsd:string\">anna@example.org</login>\n");
const QString kPass = QStringLiteral("<pass xsi:type=\"xsd:string\">secret</pass>\n");

// Each test starts with Anna's family in place, so a request signed as Anna carries known
// credentials. Any refusal then comes from how the request is written.
class RequestCheckTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        addFamilyOfTwo();
    }

    // Builds a complete envelope signed as kAnna. params is placed as the method's parameter
    // elements; it is empty for methods that take none.
    static QString request(const QString& method, const QString& params = {})
    {
        return envelope(method, kAnna, kPassword, params);
    }
    // Takes the revision element as text, so a case can pass a malformed one or none at all ({}).
    static QString changeList(const QString& revisionElement) { return request("getChangeList", revisionElement); }
    static QString places(const std::vector<Map>& maps) { return request("setPlaceList", listOfMaps(maps)); }
    // A two-item id array. Cases break it by editing the announced "[2]", an item's type or an
    // item's text.
    static QString placeIds() { return idList({50001, 50002}); }

    // The default User-Agent is non-empty because a call without one is refused on that ground
    // alone. That refusal would hide the reason each case is meant to trigger.
    SoapReply send(const QString& method, const QString& body, const std::string& userAgent = "ver. 1.0")
    {
        return postSoap(service.port(), method, body.toUtf8(), userAgent);
    }
};

struct WrongRequest {
    const char* name;
    QString method;
    QString body;
    QString reason; // part of the fault string, which is also the logged refusal
};

// Each case spoils one detail of an otherwise valid request. The refusal must say why and must
// leave the family's data and users untouched.
TEST_F(RequestCheckTest, WrongRequestsAreRefusedAndLogged)
{
    // A reason is matched as a substring of the fault string, so a case pins only the element path
    // and the rule. For example, "empty number" passes with any text after "revision is not a
    // valid xsd:int". Order matters: swapping login and pass, or putting revision before apiId, is
    // refused as a missing element. Paths count items from 1, as in "idList/item[2]".
    const WrongRequest cases[] = {
        {"password before login", "getTagList", request("getTagList").replace(kLogin + kPass, kPass + kLogin),
         "login is missing before pass"},
        {"credentials after a parameter", "getChangeList", changeList({}).replace("<apiId", revision("5") + "<apiId"),
         "apiId is missing before revision"},
        {"no password", "getTagList", request("getTagList").remove(kPass), "pass is missing"},
        {"password in a registration", "userRegister",
         registration("vera@example.ru", "Vera").replace("<name", kPass + "<name"), "pass is not a parameter"},
        {"method without namespace", "getTagList", request("getTagList").replace("ns1:getTagList", "getTagList"),
         "not in the namespace urn:lumora"},
        {"method prefix not declared", "getTagList", request("getTagList").replace("ns1:getTagList", "ns9:getTagList"),
         "not in the namespace urn:lumora"},
        {"method in another namespace", "getTagList",
         request("getTagList").replace("xmlns:ns1=\"urn:lumora\"", "xmlns:ns1=\"urn:other\""),
         "not in the namespace urn:lumora"},
        {"unknown parameter", "getTagList", request("getTagList", "<extra xsi:type=\"xsd:string\">1</extra>\n"),
         "extra is not a parameter"},
        {"repeated parameter", "getChangeList", changeList(revision("5") + revision("6")),
         "revision is repeated or out of order"},
        {"required parameter left out", "getRecordList", request("getRecordList", placeIds()),
         "params is missing before idList"},
        {"no xsi:type", "getChangeList", changeList("<revision>5</revision>\n"), "revision has no xsi:type"},
        {"another xsi:type", "getChangeList", changeList(revision("5").replace("xsd:int", "xsd:string")),
         "revision has xsi:type \"xsd:string\" where xsd:int is due"},
        {"type prefix not declared", "getChangeList", changeList(revision("5").replace("xsd:int", "xs:int")),
         "revision has xsi:type \"xs:int\" where xsd:int is due"},
        {"deletion id typed int", "deleteObject",
         request("deleteObject", deleteObject(50001, "waste").replace("xsd:integer", "xsd:int")),
         "id has xsi:type \"xsd:int\" where xsd:integer is due"},
        {"value that is not of its type", "getChangeList", changeList(revision("next")),
         "revision is not a valid xsd:int: \"next\""},
        {"empty number", "getChangeList", changeList(revision("")), "revision is not a valid xsd:int"},
        {"elements where a value is due", "getChangeList", changeList(revision("<n>5</n>")),
         "revision holds elements where a xsd:int is due"},
        {"id list count too high", "getPlaceList", request("getPlaceList", placeIds().replace("[2]", "[3]")),
         "idList announces \"xsd:int[3]\" but holds xsd:int[2]"},
        {"id list without count", "getPlaceList",
         request("getPlaceList", placeIds().remove("SOAP-ENC:arrayType=\"xsd:int[2]\" ")), "idList announces \"\""},
        {"id list item of another type", "getPlaceList",
         request("getPlaceList", placeIds().replace("xsd:int\">50001", "xsd:string\">50001")),
         "idList/item[1] has xsi:type \"xsd:string\" where xsd:int is due"},
        {"id that is not a number", "getPlaceList", request("getPlaceList", placeIds().replace(">50002<", "><")),
         "idList/item[2] is not a valid xsd:int"},
        {"array item not named item", "getPlaceList",
         request("getPlaceList",
                 placeIds().replace("<item xsi:type=\"xsd:int\">50002</item>", "<id xsi:type=\"xsd:int\">50002</id>")),
         "idList/id[2] is not an array item"},
        {"list of maps count too low", "setPlaceList",
         places({{{"client_id", "int", "7"}}, {{"client_id", "int", "8"}}}).replace("Map[2]", "Map[1]"),
         "list announces \"ns2:Map[1]\" but holds ns2:Map[2]"},
        {"map item without value", "getBalance",
         request("getBalance",
                 balanceParams("2024-05-01").remove("<value xsi:type=\"xsd:string\">2024-05-01</value>\n")),
         "params/item[1] is not an item of a key and a value"},
        {"map value without type", "getBalance",
         request("getBalance", balanceParams("2024-05-01").replace("<value xsi:type=\"xsd:string\">", "<value>")),
         "params/item[1]/value has no simple xsi:type"},
        {"repeated map key", "setPlaceList",
         places({{{"client_id", "int", "7"}, {"name", "string", "A"}, {"name", "string", "B"}}}),
         "list/item[1]/item[3] repeats the key name"},
        {"boolean that is not one", "setPlaceList",
         places({{{"client_id", "int", "7"}, {"is_hidden", "boolean", "yes"}}}),
         "list/item[1]/item[2]/value is not a valid xsd:boolean"},
    };
    // The revision is taken once, before all cases, so the single comparison after the loop covers
    // every refused call.
    const qint64 revisionBefore = service.revision(familyId);
    for (const WrongRequest& c : cases) {
        SCOPED_TRACE(c.name);
        const SoapReply reply = send(c.method, c.body);
        // ASSERT inside the loop ends the whole test, because the log and fault checks that follow
        // need a reply.
        ASSERT_TRUE(reply.delivered);
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(reply.faultCode, "SOAP-ENV:Client");
        // The fault string is streamed so that a failing case shows the full text the service
        // gave.
        EXPECT_TRUE(reply.faultString.contains(c.reason)) << reply.faultString.toStdString();
        EXPECT_FALSE(reply.hasResult);
        // The refused call is expected to be the newest log entry; each send here adds one.
        const LoggedRequest logged = service.log().entries().constLast();
        EXPECT_EQ(logged.method, c.method);
        // The log must hold the same text as the fault string, not just contain the reason.
        EXPECT_EQ(logged.refusal, reply.faultString);
    }
    // There must be exactly one refusal per case, none more.
    EXPECT_EQ(service.log().refusals().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(service.revision(familyId), revisionBefore);
    // The registration case carried a well-formed new user, so her absence shows that the refused
    // userRegister created nothing.
    EXPECT_EQ(service.withData([](StandinData& data) { return data.userByEmail("vera@example.ru") != nullptr; }),
              false);
}

TEST_F(RequestCheckTest, ScriptedFaultsNeverHideARefusal)
{
    // A scripted fault is queued for getTagList before the malformed call is made.
    service.faults().add("getTagList", ScriptedFault::soapFault("50", "Internal error"));
    // The missing pass is refused as a Client fault rather than answered with the scripted "50".
    // The schema check therefore runs first and does not use up the scripted fault.
    const SoapReply refused = send("getTagList", request("getTagList").remove(kPass));
    EXPECT_EQ(refused.faultCode, "SOAP-ENV:Client");
    // The scripted fault is still there for the next well-formed call.
    EXPECT_EQ(call("getTagList").faultCode, "50");
}

TEST_F(RequestCheckTest, UserAgentIsDueOnEveryCallButRegistration)
{
    // An empty string counts as no User-Agent at all.
    const SoapReply refused = send("getTagList", request("getTagList"), "");
    EXPECT_EQ(refused.faultCode, "SOAP-ENV:Client");
    EXPECT_EQ(refused.faultString, "The request has no User-Agent");

    // The same empty User-Agent is accepted for userRegister. The count of one shows that only the
    // getTagList call was refused.
    const SoapReply registered = send("userRegister", registration("vera@example.ru", "Vera"), "");
    EXPECT_FALSE(registered.isFault());
    EXPECT_EQ(service.log().refusals().size(), 1);
}

TEST_F(RequestCheckTest, SpellingsThatMeanTheSameAreTaken)
{
    // replace changes the string it is called on and maps is const, so each case builds its
    // variant from a copy made with QString(maps).
    const QString maps =
        places({{{"client_id", "int", "7"}, {"name", "string", "Wallet"}, {"is_hidden", "boolean", "false"}}});
    const struct {
        const char* name;
        QString method;
        QString body;
    } cases[] = {
        {"method in the default namespace", "getTagList",
         request("getTagList")
             .replace("<ns1:getTagList>", "<getTagList xmlns=\"urn:lumora\">")
             .replace("</ns1:getTagList>", "</getTagList>")},
        {"other prefixes for the schema types", "setPlaceList",
         QString(maps).replace("xsd:", "xs:").replace("xmlns:xsd=", "xmlns:xs=")},
        {"list of maps with a declared array type", "setPlaceList",
         QString(maps).replace("soap-enc:arraytype", "SOAP-ENC:arrayType")},
        {"nil map values", "setAccumList",
         request("setAccumList", accumList({{{"client_id", "int", "9"}, {"place_id", "int", "0"}}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SoapReply reply = send(c.method, c.body);
        EXPECT_FALSE(reply.isFault()) << reply.faultString.toStdString();
        EXPECT_TRUE(reply.hasResult);
    }
    // None of the equivalent spellings may leave a refusal in the log.
    EXPECT_TRUE(service.log().refusals().isEmpty());
}

} // namespace
