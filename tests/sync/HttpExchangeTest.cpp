// The HTTP exchange of SOAP providers against a loopback server: each way a call can end, with
// the code and text the engine decides on, delivered on the provider's queue; redirects to
// another origin are never followed.
#include "platform/Localization.h"
#include "sync/ProviderHarness.h"
#include "sync/SoapReplies.h"
#include "sync/protocol/LoginDataProvider.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QThread>

namespace {

// The text expected when the engine has no code-specific message, such as a fault code that is no
// number.
const QString kGeneric = QStringLiteral("Synchronization failed. Error report being sent to developers.");

// One row of the table: the scripted reply and everything the provider must report after it. code
// and description are checked only when success is false.
struct ExchangeCase {
    const char* name;
    ScriptedReply reply;
    bool success;
    qint64 code; // error code when failing
    qint64 soapCode; // SOAPErrorCode
    QString description;
    QVariant parsed;
    // Finished for every 2xx reply that parses as HTTP, even one carrying a fault or a missing
    // answer; Failed for non-2xx statuses and for the reply with two different lengths.
    DataProvider::State state;
};

// Fault codes 4 and 1 both give the InvalidLoginPassword text, 95 keeps the service's own text,
// and a 500 fault with a numeric code reports that code in place of 500.
const ExchangeCase kCases[] = {
    {"2xx with the answer", {200, revisionReply("1042")}, true, 0, 0, {}, QVariant("1042"), DataProvider::Finished},
    {"2xx with a Header before the Body",
     {200, revisionReply("1042").replace("<SOAP-ENV:Body>", "<SOAP-ENV:Header/>\n<SOAP-ENV:Body>")},
     true,
     0,
     0,
     {},
     QVariant("1042"),
     DataProvider::Finished},
    {"2xx with an empty revision",
     {200, revisionReply("")},
     false,
     -1001,
     0,
     "Invalid response data format",
     QVariant(),
     DataProvider::Finished},
    {"2xx without the answer element",
     {200, soapReply("<ns1:getCurrentRevisionResponse/>")},
     false,
     -1001,
     0,
     "Invalid response data format",
     QVariant(),
     DataProvider::Finished},
    {"2xx fault with a wrong-login code",
     {200, soapFault("4", "Bad login")},
     false,
     4,
     4,
     "InvalidLoginPassword",
     QVariant(),
     DataProvider::Finished},
    {"2xx fault 95 keeps the service's text",
     {200, soapFault("95", "Try later")},
     false,
     95,
     95,
     "Try later",
     QVariant(),
     DataProvider::Finished},
    {"2xx fault whose code is no number",
     {200, soapFault("SOAP-ENV:Client", "x")},
     false,
     0,
     0,
     kGeneric,
     QVariant(),
     DataProvider::Finished},
    {"500 with a fault is that fault",
     {500, soapFault("1", "Wrong password")},
     false,
     1,
     1,
     "InvalidLoginPassword",
     QVariant(),
     DataProvider::Failed},
    {"500 with a fault without a numeric code keeps the status",
     {500, soapFault("SOAP-ENV:Server", "Database down")},
     false,
     500,
     0,
     kGeneric,
     QVariant(),
     DataProvider::Failed},
    {"404 without a fault", {404, "No such page"}, false, 404, 0, "No such page", QVariant(), DataProvider::Failed},
    // The server writes its own length first; a second one that differs leaves the reply's end open.
    {"two different lengths",
     {200, revisionReply("1042"), false, "Content-Length: 40\r\n"},
     false,
     -1011,
     0,
     "The reply gave two different lengths.",
     QVariant(),
     DataProvider::Failed},
    {"the same length twice",
     {200, revisionReply("1042"), false,
      "Content-Length: " + QByteArray::number(revisionReply("1042").size()) + "\r\n"},
     true,
     0,
     0,
     {},
     QVariant("1042"),
     DataProvider::Finished},
};

TEST(HttpExchangeTest, EveryEndingGivesItsCode)
{
    // Each row gets its own server, queue and delegate, so no connection, cookie or callback
    // carries between rows.
    for (const ExchangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The server answers every request with the row's scripted reply.
        LoopbackServer server([&](const ReceivedRequest&) { return c.reply; });
        ServiceAddress address(server.address());
        EngineQueue queue;
        RecordingDelegate delegate;
        // The lambda starts the getCurrentRevision call. delegate.finished() below guards that the
        // exchange ended before any result is read.
        auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestGetCurrentRevision(); });
        ASSERT_TRUE(delegate.finished());
        EXPECT_EQ(provider->success(), c.success);
        EXPECT_EQ(provider->SOAPErrorCode(), c.soapCode);
        EXPECT_EQ(provider->parsedData(), c.parsed);
        EXPECT_EQ(provider->state(), c.state);
        // The raw HTTP status is kept in every row, whatever code the error ends up with.
        EXPECT_EQ(provider->responseStatusCode(), c.reply.status);
        if (c.success) {
            EXPECT_FALSE(provider->error().has_value());
            // A success reports finish and then deliver, delivering the parsed revision; a failure
            // below reports finish alone.
            EXPECT_EQ(delegate.calls(), (std::vector<std::string>{"finish", "deliver"}));
            EXPECT_EQ(delegate.delivered(), c.parsed);
        } else {
            ASSERT_TRUE(provider->error().has_value());
            EXPECT_EQ(provider->error()->code, c.code);
            // The error's domain is the service address itself, not a fixed name.
            EXPECT_EQ(provider->error()->domain, server.address());
            EXPECT_EQ(provider->error()->localizedDescription, Localized(c.description));
            EXPECT_EQ(delegate.calls(), std::vector<std::string>{"finish"});
        }
        // Delegate callbacks must arrive on the queue's own thread, whose name is fixed here.
        EXPECT_EQ(delegate.thread()->objectName(), "Sync_Queue_for_database");
        // The provider goes back to the queue that made it before the row's server is destroyed.
        queue.release(provider);
    }
}

TEST(HttpExchangeTest, RequestCarriesTheEnvelopeAndUserAgent)
{
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, revisionReply("7")}; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestGetCurrentRevision(); });
    ASSERT_EQ(server.received().size(), 1);
    const ReceivedRequest& request = server.received().first();
    EXPECT_TRUE(request.head.startsWith("POST /soap/ HTTP/1.1"));
    // Only the prefix of the User-Agent is fixed, so a version change does not break the check.
    EXPECT_TRUE(request.head.contains("User-Agent: ver. "));
    EXPECT_FALSE(request.head.contains("SOAPAction"));
    // The body on the wire must equal, byte for byte, the envelope the provider built.
    EXPECT_EQ(request.body, provider->request()->body);
    // The envelope must hold the method element followed on its next line by apiId.
    EXPECT_TRUE(request.body.contains("<ns1:getCurrentRevision>\n<apiId"));
    queue.release(provider);
}

TEST(HttpExchangeTest, CookiesOfTheServiceReachLaterProviders)
{
    LoopbackServer server([](const ReceivedRequest&) {
        return ScriptedReply{200, revisionReply("1"), false, "Set-Cookie: session=abc; Path=/\r\n"};
    });
    ServiceAddress address(server.address());
    EngineQueue queue;
    for (int i = 0; i < 2; ++i) {
        RecordingDelegate delegate;
        auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestGetCurrentRevision(); });
        EXPECT_TRUE(provider->success());
        queue.release(provider);
    }
    ASSERT_EQ(server.received().size(), 2);
    // The first request carries no cookie. The second comes from a new provider on the same queue
    // and must send back what the first reply set, so the cookie outlives the provider that
    // received it.
    EXPECT_FALSE(server.received()[0].head.contains("Cookie: session=abc"));
    EXPECT_TRUE(server.received()[1].head.contains("Cookie: session=abc"));
}

TEST(HttpExchangeTest, LoginReadsTheUserIdFromTheIdentString)
{
    LoopbackServer server([](const ReceivedRequest&) {
        return ScriptedReply{200,
                             soapReply("<ns1:getUserIdByLoginResponse><getUserIdByLoginReturn>1000000000539"
                                       "</getUserIdByLoginReturn></ns1:getUserIdByLoginResponse>")};
    });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    auto provider = queue.run<LoginDataProvider>(delegate, [](auto& p) {
        p.setLogin("demo@example.org");
        // The password holds an ampersand so the check below can see whether it is escaped in the
        // envelope.
        p.setPassword("zu&qe");
    });
    EXPECT_TRUE(provider->success());
    EXPECT_EQ(provider->currentRequestKind(), SOAPRequestDataProvider::GetUserIdByLogin);
    EXPECT_EQ(provider->userIdentString(), "1000000000539");
    // userID is read from the ident string: 1000000000539 gives 539.
    EXPECT_EQ(provider->userID(), 539);
    // The ampersand must reach the envelope as &amp;, or the XML would break.
    EXPECT_TRUE(server.received().first().body.contains("<pass xsi:type=\"xsd:string\">zu&amp;qe</pass>"));
    queue.release(provider);

    // The table's 13-character idents give the value of their trailing digits, so …012 gives 12.
    // Empty, one-character and non-numeric idents give 0.
    const std::pair<QString, qint64> idents[] = {
        {"", 0}, {"1", 0}, {"1000000000539", 539}, {"1x", 0}, {"1000000000012", 12}};
    for (const auto& [ident, id] : idents)
        EXPECT_EQ(LoginDataProvider::idFromIdentString(ident), id) << ident.toStdString();
}

TEST(HttpExchangeTest, RedirectIsFollowedOnlyWithinTheSameOrigin)
{
    // A second server that must never be contacted; the end of the test checks that it received
    // nothing.
    LoopbackServer elsewhere([](const ReceivedRequest&) { return ScriptedReply{200, revisionReply("666")}; });
    struct RedirectCase {
        int status;
        bool sameOrigin;
    };
    // Every listed status pointing at another origin must fail, carrying that status as its error
    // code. Only the 307 to the same host and port is followed.
    const RedirectCase cases[] = {{301, false}, {302, false}, {303, false}, {307, false}, {308, false}, {307, true}};
    for (const RedirectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << (c.sameOrigin ? " to the same origin" : " to another origin"));
        QByteArray location;
        // The same server sends the redirect and, under /moved/, the real answer.
        LoopbackServer server([&](const ReceivedRequest& request) {
            if (request.head.startsWith("POST /moved/"))
                return ScriptedReply{200, revisionReply("7")};
            return ScriptedReply{c.status, {}, false, "Location: " + location + "\r\n"};
        });
        // For the same origin, only the path of this server's address changes; otherwise Location
        // names the other server outright.
        location = c.sameOrigin ? QString(server.address()).replace("/soap/", "/moved/").toUtf8()
                                : elsewhere.address().toUtf8();
        ServiceAddress address(server.address());
        EngineQueue queue;
        RecordingDelegate delegate;
        auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestGetCurrentRevision(); });
        ASSERT_TRUE(delegate.finished());
        if (c.sameOrigin) {
            EXPECT_TRUE(provider->success());
            EXPECT_EQ(provider->parsedData(), QVariant("7"));
            ASSERT_EQ(server.received().size(), 2);
            // The followed request resends the same envelope, so a 307 keeps its POST body.
            EXPECT_EQ(server.received()[1].body, server.received()[0].body);
        } else {
            EXPECT_FALSE(provider->success());
            ASSERT_TRUE(provider->error().has_value());
            EXPECT_EQ(provider->error()->code, c.status);
            // A redirect that is not followed leaves exactly the first request on this server.
            EXPECT_EQ(server.received().size(), 1);
        }
        queue.release(provider);
    }
    EXPECT_TRUE(elsewhere.received().isEmpty()); // neither the envelope nor the password went there
}

TEST(HttpExchangeTest, RefusedConnectionAndTimeOutAreNetworkCodes)
{
    EngineQueue queue;
    {
        // A refused connection must give -1004, the Failed state and a status of 0, since no reply
        // arrived.
        ServiceAddress address(LoopbackServer::refusingAddress());
        RecordingDelegate delegate;
        auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestGetCurrentRevision(); });
        ASSERT_TRUE(provider->error().has_value());
        EXPECT_EQ(provider->error()->code, -1004);
        EXPECT_EQ(provider->state(), DataProvider::Failed);
        EXPECT_EQ(provider->responseStatusCode(), 0);
        queue.release(provider);
    }
    {
        // With the timeout lowered to 0.3 seconds, the reply this server scripts must end in
        // -1001, with only finish reported.
        LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, {}, true}; });
        ServiceAddress address(server.address());
        RecordingDelegate delegate;
        auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) {
            p.requestGetCurrentRevision();
            p.overConnection().setTimeoutInterval(0.3);
        });
        ASSERT_TRUE(provider->error().has_value());
        EXPECT_EQ(provider->error()->code, -1001);
        EXPECT_FALSE(provider->success());
        EXPECT_EQ(delegate.calls(), std::vector<std::string>{"finish"});
        queue.release(provider);
    }
}

TEST(HttpExchangeTest, AConnectionClosedWithoutAnAnswerFailsAndTheCallIsNotSentAgain)
{
    ScriptedReply closed;
    closed.close = true;
    // The server closes the connection instead of answering.
    LoopbackServer server([&](const ReceivedRequest&) { return closed; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    RecordingDelegate delegate;
    // An empty record list is enough to make a call. It must end in -1005, and the server must see
    // exactly one request, so the failed call is not sent again.
    auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestSetRecordList({}); });
    ASSERT_TRUE(delegate.finished());
    EXPECT_FALSE(provider->success());
    ASSERT_TRUE(provider->error().has_value());
    EXPECT_EQ(provider->error()->code, -1005);
    EXPECT_EQ(server.received().size(), 1);
    queue.release(provider);
}

TEST(HttpExchangeTest, AConnectionLeftIdleBetweenRunsIsNotReused)
{
    ScriptedReply kept{200, revisionReply("7")};
    // The server keeps the connection alive after replying, then drops it, so the second run finds
    // the idle connection gone.
    kept.keepAliveThenForget = true;
    LoopbackServer server([&](const ReceivedRequest&) { return kept; });
    ServiceAddress address(server.address());
    EngineQueue queue;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run > 0)
            QThread::sleep(3); // longer than a connection is kept idle
        RecordingDelegate delegate;
        auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) {
            p.requestGetCurrentRevision();
            p.overConnection().setTimeoutInterval(5);
        });
        EXPECT_TRUE(provider->success());
        queue.release(provider);
    }
    // Two requests and two successes show that the second run did not fail on the connection left
    // idle.
    EXPECT_EQ(server.received().size(), 2);
}

TEST(HttpExchangeTest, UntrustedCertificateIsRefused)
{
    QFile certificate(QStringLiteral(SYNC_TLS_DIR "/selfsigned-cert.pem"));
    QFile key(QStringLiteral(SYNC_TLS_DIR "/selfsigned-key.pem"));
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    // A loopback TLS server using the self-signed certificate and key from SYNC_TLS_DIR, which the
    // client has no reason to trust.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certificate.readAll()));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    QSslServer server;
    server.setSslConfiguration(tls);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));

    // The provider is pointed at this server's port over https.
    ServiceAddress address(QStringLiteral("https://127.0.0.1:%1/soap/").arg(server.serverPort()));
    EngineQueue queue;
    RecordingDelegate delegate;
    auto provider = queue.run<SOAPRequestDataProvider>(delegate, [](auto& p) { p.requestGetCurrentRevision(); });
    ASSERT_TRUE(delegate.finished());
    EXPECT_FALSE(provider->success());
    ASSERT_TRUE(provider->error().has_value());
    // The refused certificate must surface as error -1200, not as a success or a timeout.
    EXPECT_EQ(provider->error()->code, -1200);
    queue.release(provider);
}

} // namespace
