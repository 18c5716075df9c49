// Requests the service cannot take are answered with a SOAP fault (status 500), never a crash,
// and never by reading files or expanding entities; the service keeps answering afterwards.
#include "StandinClient.h"

using namespace EnvelopeTexts;

namespace {

// Each test starts with a running service and a family of two accounts.
class MalformedEnvelopeTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        addFamilyOfTwo();
    }
};

// Builds a valid getTagList envelope whose parameter is depth opening <a> tags followed by as many
// closing ones. For example, depth 2 gives <a><a></a></a>.
QByteArray deeplyNested(int depth)
{
    QByteArray text = envelope("getTagList", StandinTest::kAnna, StandinTest::kPassword, "@").toUtf8();
    return text.replace("@", QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth));
}

TEST_F(MalformedEnvelopeTest, UnreadableRequestsGetAFault)
{
    const QByteArray valid = envelope("getTagList", kAnna, kPassword).toUtf8();
    // In the entity case, a is 10 characters, b is eight a's (80) and c is eight b's (640), and c
    // replaces the client id. In the external-entity case, a file reference replaces the login.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"empty body", ""},
        {"not XML", "hello"},
        {"cut in the middle", valid.left(valid.size() / 2)},
        {"root is not an envelope", "<Envelope><Body><ns1:getTagList/></Body></Envelope>"},
        {"envelope without body", "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"/>"},
        {"body without method",
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body/>"
         "</SOAP-ENV:Envelope>"},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>" +
             valid.mid(valid.indexOf("<SOAP-ENV:Envelope")).replace("vqm_cli", "&c;")},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
             valid.mid(valid.indexOf("<SOAP-ENV:Envelope")).replace(kAnna, "&x;")},
        {"nested beyond the parser's depth", deeplyNested(5000)},
        {"unknown method", envelope("getEverything", kAnna, kPassword).toUtf8()},
        {"unknown client id", envelope("getTagList", kAnna, kPassword, {}, "other_cli").toUtf8()},
        {"upload without list", envelope("setPlaceList", kAnna, kPassword).toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every body is posted under the method name getTagList, whatever method it names inside.
        const SoapReply reply = postSoap(service.port(), "getTagList", c.body);
        ASSERT_TRUE(reply.delivered);
        EXPECT_EQ(reply.status, 500);
        EXPECT_TRUE(reply.isFault());
        EXPECT_FALSE(reply.hasResult);
        // "root:" would show up if the file named by the external entity had been read into the
        // reply.
        EXPECT_FALSE(reply.body.contains("root:"));
    }
    // After all the bad requests, the service still answers an ordinary call.
    EXPECT_FALSE(call("getTagList").isFault());
}

TEST_F(MalformedEnvelopeTest, OddButReadableParametersAreTolerated)
{
    // An empty id list asks for nothing; a map without an id item names no object.
    const SoapReply fetched = call("getCurrencyList", idList({}));
    EXPECT_FALSE(fetched.isFault());
    EXPECT_TRUE(fetched.result.isNull());

    const qint64 before = service.revision(familyId);
    // A map with no id item is accepted, but the revision does not change.
    const SoapReply uploaded = call("setPlaceList", listOfMaps({{{"name", "string", "No id"}}}));
    EXPECT_FALSE(uploaded.isFault());
    EXPECT_EQ(service.revision(familyId), before);
    // An update naming an object of another family changes nothing there.
    const qint64 stranger = service.createAccount("eve@example.org", kPassword);
    const qint64 theirs = service.withData([&](StandinData& data) {
        return data.objects(data.user(stranger)->familyId, ObjectKind::Currency).front()->id;
    });
    const SoapReply foreign = call(
        "setCurrencyList", listOfMaps({{{"server_id", "int", QString::number(theirs)}, {"name", "string", "Taken"}}}));
    // The item's answer is "not found", and the other family's name stays as it was.
    EXPECT_EQ(foreign.list().value(0).toMap().value("status"), "not found");
    EXPECT_NE(service.object(theirs)->fields.value("name"), "Taken");
}

} // namespace
