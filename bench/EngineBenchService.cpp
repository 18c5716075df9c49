/*
 * Supplies everything the engine's network benchmarks need: a separate service process, an
 * in-memory keychain, and a way to wait for an engine run. The constructor generates a family data
 * set, writes it as compact JSON, and starts the service process on a free local port. It then
 * polls that port until the service accepts connections. post times a single raw HTTP exchange
 * with that process. waitForEngine turns the engine's delegate callback into a blocking wait on
 * the calling thread.
 */
#include "EngineBenchService.h"

#include "platform/Keychain.h"
#include "service/StandinData.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "engine bench: %s\n", what);
    // Exits the whole program with status 1; no destructor cleanup runs.
    std::exit(1);
}

// The engine stores the password in the keychain; a benchmark has no desktop keyring.
class MemoryKeychain final : public KeychainBackend {
public:
    // The service name is ignored, and storing the same account again replaces its secret.
    bool store(const QString&, const QString& account, const QString& secret) override
    {
        secrets_.insert(account, secret);
        return true;
    }
    std::optional<QString> read(const QString&, const QString& account) override
    {
        return secrets_.contains(account) ? std::optional<QString>(secrets_.value(account)) : std::nullopt;
    }
    // Returns true only when a secret for that account was actually present.
    bool remove(const QString&, const QString& account) override { return secrets_.remove(account) > 0; }

private:
    QHash<QString, QString> secrets_;
};

class LoopDelegate final : public SyncBaseDelegate {
public:
    explicit LoopDelegate(QEventLoop& loop)
        : loop_(loop)
    {
    }
    void syncBaseDidExecute(SyncBase&, bool success) override
    {
        // outcome stays false until the engine reports, and quitting the loop is what unblocks
        // waitForEngine.
        outcome = success;
        loop_.quit();
    }
    bool outcome = false;

private:
    QEventLoop& loop_;
};

int freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe closes when it goes out of scope, which
    // leaves the port free for the service process to bind.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        fail("no free port");
    return probe.serverPort();
}

} // namespace

bool waitForEngine(SyncBase& engine, const std::function<void(std::shared_ptr<SyncBaseDelegate>)>& start)
{
    QEventLoop loop;
    // The shared pointer keeps the delegate alive for as long as the engine holds it, and start
    // must pass it to the engine or loop.exec never returns.
    auto delegate = std::make_shared<LoopDelegate>(loop);
    start(delegate);
    loop.exec();
    while (engine.isSyncProcess()) // the run's end unwinds on the engine's queue
        QThread::msleep(1);
    return delegate->outcome;
}

EngineBenchService::EngineBenchService(int records)
{
    // The keychain is static, so the backend pointer stays valid for the rest of the program.
    static MemoryKeychain keychain;
    Keychain::setBackend(&keychain);
    StandinData data;
    const qint64 userId = data.createAccount(account_.email, account_.password, QStringLiteral("Bench"));
    const qint64 family = data.user(userId)->familyId;
    const qint64 currency = data.objects(family, ObjectKind::Currency).front()->id;
    std::vector<qint64> places, categories;
    for (int i = 0; i < 10; ++i) {
        places.push_back(data.addObject(family, ObjectKind::Place, {{"name", QStringLiteral("Place %1").arg(i)}}));
        categories.push_back(
            data.addObject(family, ObjectKind::Category, {{"name", QStringLiteral("Category %1").arg(i)}}));
    }
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    // Places and categories cycle with i % 10, and each record is one minute after the previous
    // one.
    for (int i = 0; i < records; ++i) {
        data.addObject(family, ObjectKind::Record,
                       {{"operation_type", "3"},
                        {"place_id", QString::number(places[i % 10])},
                        {"budget_object_id", QString::number(categories[i % 10])},
                        {"currency_id", QString::number(currency)},
                        {"sum", QString::number(-(i % 10000) - 1)},
                        {"operation_date", start.addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                        {"comment", QStringLiteral("Groceries, receipt %1").arg(i % 977)}});
    }
    const QString file = dir_.filePath(QStringLiteral("family.json"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(data.toJson()).toJson(QJsonDocument::Compact)) < 0)
        fail("data set not written");
    out.close();

    port_ = freePort();
    standin_.setStandardOutputFile(QProcess::nullDevice());
    standin_.setStandardErrorFile(QProcess::nullDevice());
    standin_.start(QStringLiteral(STANDIN_PROGRAM), {"--port", QString::number(port_), "--data", file});
    if (!standin_.waitForStarted(10000))
        fail("stand-in not started");
    // At most 600 attempts, each with up to a 100 ms connect wait and a 50 ms pause, so roughly 90
    // seconds before giving up.
    for (int attempt = 0; attempt < 600; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port_));
        if (socket.waitForConnected(100))
            return;
        QThread::msleep(50);
    }
    fail("stand-in not listening");
}

EngineBenchService::~EngineBenchService()
{
    // The process is killed rather than asked to stop, then given up to ten seconds to be reaped.
    standin_.kill();
    standin_.waitForFinished(10000);
}

QString EngineBenchService::serviceUrl() const
{
    // The /soap/ path is the same one post sends to.
    return QStringLiteral("http://127.0.0.1:%1/soap/").arg(port_);
}

double EngineBenchService::post(const QByteArray& body, QByteArray* reply) const
{
    httplib::Client client("127.0.0.1", port_);
    // A 600-second read timeout leaves room for very large replies.
    client.set_read_timeout(600, 0);
    // Only the request and reply are timed; building the client is not.
    const auto started = std::chrono::steady_clock::now();
    const auto result = client.Post("/soap/", body.constData(), size_t(body.size()), "text/xml");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!result || result->status != 200)
        fail("reference exchange failed");
    *reply = QByteArray::fromStdString(result->body);
    return seconds;
}
