// Every kind of scripted fault is served in place of the ordinary answer, for the scripted
// method only and as often as scripted, and a faulted call changes nothing.
#include "StandinClient.h"
#include "support/EventLoop.h"

#include <httplib.h>

#include <atomic>
#include <thread>

using namespace EnvelopeTexts;

namespace {

using Kind = ScriptedFault::Kind;

// Each test starts with a running service and a family of two accounts.
class FaultScriptTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        addFamilyOfTwo();
    }
};

TEST_F(FaultScriptTest, EachKindIsServed)
{
    // Each case pairs one scripted fault with the checks that show what the client receives in its
    // place.
    const struct {
        const char* name;
        ScriptedFault fault;
        std::function<void(const SoapReply&)> check;
    } cases[] = {
        {"soap fault, status 500", ScriptedFault::soapFault("188", "Service message"),
         [](const SoapReply& r) {
             EXPECT_EQ(r.status, 500);
             EXPECT_EQ(r.faultCode, "188");
             EXPECT_EQ(r.faultString, "Service message");
         }},
        {"soap fault, status 200", ScriptedFault::soapFault("95", "Busy", 200),
         [](const SoapReply& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_EQ(r.faultCode, "95");
         }},
        {"http status", ScriptedFault::status(503, "down"),
         [](const SoapReply& r) {
             EXPECT_EQ(r.status, 503);
             EXPECT_EQ(r.body, "down");
         }},
        {"truncated body", ScriptedFault::of(Kind::TruncatedBody),
         [](const SoapReply& r) {
             EXPECT_EQ(r.status, 200);
             // The body starts like a real XML reply but is cut off, so it does not parse.
             EXPECT_TRUE(r.body.startsWith("<?xml"));
             EXPECT_FALSE(r.wellFormed);
         }},
        {"malformed body", ScriptedFault::of(Kind::MalformedBody),
         [](const SoapReply& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_FALSE(r.wellFormed);
         }},
        {"missing result", ScriptedFault::of(Kind::MissingResult),
         [](const SoapReply& r) {
             // The reply is well formed but holds neither a result nor a fault.
             EXPECT_TRUE(r.wellFormed);
             EXPECT_FALSE(r.hasResult);
             EXPECT_FALSE(r.isFault());
         }},
        {"empty result", ScriptedFault::of(Kind::EmptyResult),
         [](const SoapReply& r) {
             // The result element is present but empty, so result is null.
             EXPECT_TRUE(r.hasResult);
             EXPECT_TRUE(r.result.isNull());
         }},
        {"dropped connection", ScriptedFault::of(Kind::DroppedConnection),
         [](const SoapReply& r) { EXPECT_FALSE(r.delivered); }},
        {"delay", ScriptedFault::delay(300), [](const SoapReply& r) { EXPECT_FALSE(r.text().isEmpty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No count is given, so the fault serves the next call only, which the check after it
        // confirms.
        service.faults().add("getCurrentRevision", c.fault);
        c.check(call("getCurrentRevision"));
        // Used up: the next call is answered as usual.
        const SoapReply next = call("getCurrentRevision");
        EXPECT_EQ(next.status, 200);
        EXPECT_FALSE(next.text().isEmpty());
    }
}

TEST_F(FaultScriptTest, DelayHoldsTheReplyBack)
{
    service.faults().add("getTagList", ScriptedFault::delay(400));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(call("getTagList").status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
}

TEST_F(FaultScriptTest, FaultsApplyToTheirMethodOnlyAndAsOftenAsScripted)
{
    // Faults for one method queue up in order. Code 1 serves two calls, then 97 serves one, then
    // calls are answered as usual; getCurrencyList is never affected.
    service.faults().add("getPlaceList", ScriptedFault::soapFault("1", "no"), 2);
    service.faults().add("getPlaceList", ScriptedFault::soapFault("97", "then this"));
    // kAlways keeps the fault for every call until clear() removes it.
    service.faults().add("getTagList", ScriptedFault::soapFault("93", "always"), FaultScript::kAlways);

    EXPECT_FALSE(call("getCurrencyList").isFault());
    EXPECT_EQ(call("getPlaceList").faultCode, "1");
    EXPECT_EQ(call("getPlaceList").faultCode, "1");
    EXPECT_EQ(call("getPlaceList").faultCode, "97");
    EXPECT_FALSE(call("getPlaceList").isFault());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(call("getTagList").faultCode, "93");
    service.faults().clear();
    EXPECT_FALSE(call("getTagList").isFault());
}

TEST_F(FaultScriptTest, AFaultedUploadChangesNothingButIsLogged)
{
    // The revision is read from the service directly rather than over SOAP, so no scripted fault
    // can reach this check.
    const qint64 before = service.revision(familyId);
    const QString body = listOfMaps({{{"client_id", "int", "5"}, {"name", "string", "Kiosk"}}});
    service.faults().add("setPlaceList", ScriptedFault::of(Kind::DroppedConnection));
    call("setPlaceList", body);
    service.faults().add("setPlaceList", ScriptedFault::status(502));
    call("setPlaceList", body);
    // Neither the dropped connection nor the 502 applied the upload.
    EXPECT_EQ(service.revision(familyId), before);

    // Both faulted requests are still logged, with the body as sent and the target path.
    const QList<LoggedRequest> logged = service.log().entries("setPlaceList");
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].body.contains("<value xsi:type=\"xsd:string\">Kiosk</value>"));
    EXPECT_EQ(logged[0].target, "/soap/");
}

TEST_F(FaultScriptTest, StoppingDoesNotWaitForALongDelay)
{
    service.faults().add("getCurrentRevision", ScriptedFault::delay(600000));
    std::thread caller([this] { call("getCurrentRevision"); });
    // Waits until the request is logged, so stop() runs while the call is being held rather than
    // before it arrives.
    ASSERT_TRUE(waitUntil([this] { return !service.log().entries("getCurrentRevision").isEmpty(); }));
    service.stop(); // would hang for ten minutes if the delay were not cut short
    // The join can return only because stopping ended the held call.
    caller.join();
    EXPECT_FALSE(service.isRunning());
}

TEST_F(FaultScriptTest, ADelayedCallDoesNotHoldBackTheCallsSentWithIt)
{
    // A first full load sends nine calls at once; one of them is held until the others are in.
    service.faults().add("getRecordList", ScriptedFault::delay(600000));
    std::thread held([this] { call("getRecordList"); });
    const QStringList methods = {"getRightAccess",  "getCurrencyList", "getSourceList", "getPlaceList",
                                 "getCategoryList", "getTagList",      "getOrderList",  "getAccumList"};
    std::vector<std::thread> callers;
    std::atomic<int> answered = 0;
    for (const QString& method : methods) {
        // Each caller runs alongside the held getRecordList. answered is atomic because several
        // threads count at once.
        callers.emplace_back([this, method, &answered] {
            if (call(method).status == 200)
                ++answered;
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    // All eight answer while getRecordList is still held, so one delayed call does not block the
    // rest.
    EXPECT_EQ(answered, methods.size());
    // Stopping cuts the held call short; only after that can its thread be joined.
    service.stop();
    held.join();
}

TEST_F(FaultScriptTest, RepliesCloseTheirConnectionSoStoppingNeverWaitsForIdleClients)
{
    httplib::Client client("127.0.0.1", service.port());
    // The client asks for keep-alive, so the test shows the service closes the connection anyway.
    client.set_keep_alive(true);
    const auto result = client.Get("/img/pl1.png");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->get_header_value("Connection"), "close");
}

} // namespace
