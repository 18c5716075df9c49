// A service whose certificate is not trusted (self-signed, made here with openssl) is refused:
// the login fails and no request reaches the server.
#include "fakes/InMemoryKeychain.h"
#include "fakes/RecordingAlertPresenter.h"
#include "foundation/GlobalState.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

// Holds the login's result, which stays empty until the engine reports it.
class Outcome final : public SyncBaseDelegate {
public:
    void syncBaseDidExecute(SyncBase&, bool success) override { outcome = success; }
    std::optional<bool> outcome;
};

} // namespace

TEST(TlsRefusalTest, SelfSignedServiceIsRefused)
{
    ScratchDir dir;
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", dir.file("key.pem"), "-out", dir.file("cert.pem")});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0);

    httplib::SSLServer server(dir.file("cert.pem").toLocal8Bit().constData(),
                              dir.file("key.pem").toLocal8Bit().constData());
    std::atomic<int> requests{0};
    // Counts every POST. Any request that got through the TLS handshake would raise the count.
    server.Post(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_content("", "text/xml");
    });
    // Binds to a free port on loopback. The assertion after it requires a positive port number.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // Runs on its own thread because listening blocks until server.stop().
    std::thread listener([&] { server.listen_after_bind(); });

    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
    setServerAddress(QStringLiteral("https://127.0.0.1:%1/soap/").arg(port));
    {
        SyncBase engine(dir.path());
        auto outcome = std::make_shared<Outcome>();
        engine.executeLoginPasswordForDelegate(QStringLiteral("anna@example.org"), QStringLiteral("pw"), outcome);
        ASSERT_TRUE(waitUntil([&] { return outcome->outcome.has_value(); }, 30000));
        EXPECT_EQ(outcome->outcome, false);
        // A refused login leaves the user id at 0.
        EXPECT_EQ(engine.userID(), 0);
    }
    EXPECT_EQ(requests.load(), 0);
    // Stopping first makes listen_after_bind return, so the join can finish.
    server.stop();
    listener.join();
}
