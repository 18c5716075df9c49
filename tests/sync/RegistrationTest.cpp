// The registration path against the stand-in service: the envelope as sent, a new account and
// the service's refusals as answers, every failure road with its code, the one-at-a-time queue
// and the reading of replies the stand-in does not produce (default namespace, fault details).
#include "service/StandinService.h"
#include "service/tests/EnvelopeTexts.h"
#include "support/EventLoop.h"
#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/registration/SOAP.h"
#include "sync/registration/Server.h"
#include "sync/registration/XMLParser.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

// What one delegate call reported: pass is filled only for answers, error only for failures.
struct Outcome {
    bool answered = false; // userRegisterResponse rather than userRegisterFailedWithError
    QString pass;
    RequestError error;
};

// Appends every delegate call in order, so a test can count the calls and see which delegate
// received them.
class RecordingRegistration : public QObject, public ServerUserRegisterDelegate {
public:
    void userRegisterResponse(const QString& pass) override { outcomes.push_back({true, pass, {}}); }
    void userRegisterFailedWithError(const RequestError& error) override { outcomes.push_back({false, {}, error}); }
    std::vector<Outcome> outcomes;
};

class RegistrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The service is started on port 0, and its actual address is read back through
        // serviceUrl.
        ASSERT_TRUE(service.start(0));
        ProtocolEnvironment env;
        // The URL is captured by value at setup, so every request in the test goes to this
        // service. TearDown installs the defaults again, so later tests do not point here.
        env.serverAddress = [url = service.serviceUrl()] { return url; };
        ProtocolEnvironment::install(env);
    }
    void TearDown() override { ProtocolEnvironment::install(ProtocolEnvironment::defaults()); }

    // Sends one registration through the shared Server and spins the event loop until the delegate
    // gets a call or 20000 ms pass. On a timeout it returns a default Outcome: not answered, with
    // an empty pass and error.
    Outcome registerUser(const QString& email, const QString& name = QStringLiteral("Vera"))
    {
        RecordingRegistration delegate;
        Server::sharedServer().requestUserRegisterApiIdLoginNameLanguage(&delegate, QStringLiteral("vqm_cli"), email,
                                                                         name, QStringLiteral("ru"));
        EXPECT_TRUE(waitUntil([&] { return !delegate.outcomes.empty(); }, 20000));
        return delegate.outcomes.empty() ? Outcome{} : delegate.outcomes.front();
    }

    StandinService service;
};

TEST_F(RegistrationTest, EnvelopeIsTheFixedTextWithEscapedValues)
{
    // Builds the request directly, without sending it. The body must equal the fixed envelope text
    // for these values, and no User-Agent header is set.
    const UrlRequest plain = SOAP::SOAPRequestUserRegisterLoginNameLanguage(
        QStringLiteral("vqm_cli"), QStringLiteral("vera@example.ru"), QStringLiteral("Вера"), QStringLiteral("en"));
    EXPECT_EQ(plain.httpMethod, "POST");
    EXPECT_EQ(plain.url.toString(), service.serviceUrl());
    EXPECT_EQ(plain.body, EnvelopeTexts::registration("vera@example.ru", "Вера", "en").toUtf8());
    EXPECT_FALSE(plain.header("User-Agent").size());

    const UrlRequest marked = SOAP::SOAPRequestUserRegisterLoginNameLanguage(
        QStringLiteral("vqm_cli"), QStringLiteral("a&b@x.ru"), QStringLiteral("</name><pass>x"), QStringLiteral("ru"));
    // The "&" in the login and the "<" and ">" in the name become entities, so a value cannot
    // close its own element or open a pass element.
    EXPECT_EQ(marked.body, EnvelopeTexts::registration("a&amp;b@x.ru", "&lt;/name&gt;&lt;pass&gt;x", "ru").toUtf8());
}

TEST_F(RegistrationTest, NewAccountAndRefusalsAreAnswers)
{
    const Outcome created = registerUser(QStringLiteral("vera@example.ru"), QStringLiteral("Вера & <Co>"));
    ASSERT_TRUE(created.answered);
    EXPECT_FALSE(created.pass.isEmpty());
    // Refusals come back through the same answer path as negative codes ("-1" and "-3" below), so
    // a real pass must not start with '-'.
    EXPECT_FALSE(created.pass.startsWith(QLatin1Char('-')));
    const QList<LoggedRequest> sent = service.log().entries(QStringLiteral("userRegister"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent.front().headers.value(QStringLiteral("user-agent")).contains(QLatin1String("app.")));
    // Reads the service's own store, so the check sees the name after the service has decoded the
    // escaped envelope.
    const bool named = service.withData([](StandinData& data) {
        const StandinUser* user = data.userByEmail(QStringLiteral("vera@example.ru"));
        return user && user->name == QStringLiteral("Вера & <Co>");
    });
    EXPECT_TRUE(named) << "the escaped name reaches the service as typed";

    const struct {
        const char* email;
        const char* answer;
    } refusals[] = {{"vera@example.ru", "-1"}, {"not an address", "-3"}};
    for (const auto& r : refusals) {
        const Outcome refused = registerUser(QString::fromUtf8(r.email));
        EXPECT_TRUE(refused.answered) << r.email;
        EXPECT_EQ(refused.pass, QLatin1String(r.answer));
    }

    // A reply whose result is empty still counts as an answer, with an empty pass rather than an
    // error.
    service.faults().add(QStringLiteral("userRegister"), ScriptedFault::of(ScriptedFault::Kind::EmptyResult));
    const Outcome empty = registerUser(QStringLiteral("new@example.ru"));
    EXPECT_TRUE(empty.answered);
    EXPECT_EQ(empty.pass, QString());
}

TEST_F(RegistrationTest, FailuresCarryTheirCodeAndTheRequestBody)
{
    using Kind = ScriptedFault::Kind;
    // The expected domain prefix for unreadable replies, compared with startsWith, because the
    // reply text follows it.
    const QString parseFailure = QStringLiteral("Error of parcing XML response: /n/n<");
    const struct {
        ScriptedFault fault;
        qint64 code;
        QString domain; // a prefix of it
    } cases[] = {
        {ScriptedFault::soapFault(QStringLiteral("188"), QStringLiteral("Сервис на обслуживании"), 200), 188,
         QStringLiteral("Сервис на обслуживании")},
        {ScriptedFault::soapFault(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("Внутренняя ошибка"), 200), 0,
         QStringLiteral("Внутренняя ошибка")},
        {ScriptedFault::soapFault(QStringLiteral("188"), QStringLiteral("with status 500")), 2,
         QStringLiteral("LWErrorErrorWithConnection")},
        {ScriptedFault::status(404, "<html/>"), 2, QStringLiteral("LWErrorErrorWithConnection")},
        {ScriptedFault::of(Kind::DroppedConnection), 2, QStringLiteral("LWErrorErrorWithConnection")},
        {ScriptedFault::of(Kind::MalformedBody), 3, parseFailure},
        {ScriptedFault::of(Kind::TruncatedBody), 3, parseFailure},
        {ScriptedFault::of(Kind::MissingResult), 3, parseFailure},
    };
    const QString email = QStringLiteral("vera@example.ru");
    for (const auto& c : cases) {
        service.faults().add(QStringLiteral("userRegister"), c.fault);
        const Outcome failed = registerUser(email);
        ASSERT_FALSE(failed.answered) << c.domain.toStdString();
        EXPECT_EQ(failed.error.code, c.code) << c.domain.toStdString();
        EXPECT_TRUE(failed.error.domain.startsWith(c.domain)) << failed.error.domain.toStdString();
        // Every failure carries the request body in userInfo under "requestBody", matching the
        // envelope built with the default name "Vera".
        EXPECT_EQ(failed.error.userInfo.value(QStringLiteral("requestBody")).toString(),
                  EnvelopeTexts::registration(email, "Vera", "ru"));
    }

    service.stop();
    // With the service stopped, the failure takes the connection code 2.
    EXPECT_EQ(registerUser(email).error.code, 2); // nobody listening
}

TEST_F(RegistrationTest, SecondRequestWaitsForTheFirstAnswer)
{
    // The delay keeps the first request open for 500 ms. After 250 ms only one request has reached
    // the service, so the second one is held in the queue.
    service.faults().add(QStringLiteral("userRegister"), ScriptedFault::delay(500));
    RecordingRegistration first;
    RecordingRegistration second;
    Server& server = Server::sharedServer();
    server.requestUserRegisterApiIdLoginNameLanguage(&first, QStringLiteral("vqm_cli"),
                                                     QStringLiteral("one@example.ru"), QStringLiteral("One"),
                                                     QStringLiteral("ru"));
    server.requestUserRegisterApiIdLoginNameLanguage(&second, QStringLiteral("vqm_cli"),
                                                     QStringLiteral("two@example.ru"), QStringLiteral("Two"),
                                                     QStringLiteral("en"));
    spinEventLoop(250);
    EXPECT_EQ(service.log().entries(QStringLiteral("userRegister")).size(), 1) << "the second is held back";
    // Both answers reach the second delegate, and the first delegate gets none.
    ASSERT_TRUE(waitUntil([&] { return second.outcomes.size() == 2; }, 20000));
    EXPECT_TRUE(first.outcomes.empty()) << "answers go to the delegate of the latest request";
    EXPECT_TRUE(second.outcomes[0].answered && second.outcomes[1].answered);
    EXPECT_EQ(service.log().entries(QStringLiteral("userRegister")).size(), 2);

    // The queue is idle again: a new request starts at once.
    EXPECT_TRUE(registerUser(QStringLiteral("three@example.ru")).answered);
}

TEST(XMLParserTest, RepliesTheServiceMaySend)
{
    const QByteArray defaultNamespace =
        "<?xml version=\"1.0\"?><Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"><Body>"
        "<userRegisterResponse><userRegisterReturn>\n  s3cret \n</userRegisterReturn></userRegisterResponse>"
        "</Body></Envelope>";
    // A reply that uses the default namespace, without prefixes, is read as well, and the pass is
    // trimmed: "\n  s3cret \n" gives "s3cret".
    EXPECT_EQ(XMLParser::parseForUserRegister(defaultNamespace),
              (QVariantMap{{"result", "success"}, {"pass", "s3cret"}}));

    const QByteArray detailed =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>short</faultstring>"
        "<detail>the long story</detail></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // With a detail element, the error text comes from the detail rather than the faultstring, and
    // the faultcode loses its prefix: "SOAP-ENV:Client" gives "Client".
    EXPECT_EQ(XMLParser::parseForUserRegister(detailed),
              (QVariantMap{{"result", "fail"}, {"error", "the long story"}, {"errorCode", "Client"}}));

    // An empty body gives code "3" and the parse-failure text with the body quoted between '<' and
    // '>', here nothing, so it ends in "<>".
    const QVariantMap empty = XMLParser::parseForUserRegister({});
    EXPECT_EQ(empty.value("errorCode"), "3");
    EXPECT_EQ(empty.value("error"), "Error of parcing XML response: /n/n<>");
    // A document that declares its own entity is reported as a parse failure (code "3") rather
    // than read with the entity replaced.
    EXPECT_EQ(XMLParser::parseForUserRegister(
                  "<!DOCTYPE x [<!ENTITY e \"boom\">]><userRegisterReturn>&e;</userRegisterReturn>")
                  .value("errorCode"),
              "3");
}

TEST(XMLParserTest, PasswordElementIsCutFromRequestBodies)
{
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"<login>a</login>\n<pass xsi:type=\"xsd:string\">p</pass>\n<x/>", "<login>a</login>\n\n<x/>"},
        {"<login>a</login><name>b</name>", "<login>a</login><name>b</name>"},
        {"<pass>open only", "<pass>open only"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Server::removePasswordFromRequestBody(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected));
}

} // namespace
