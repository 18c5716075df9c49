#pragma once
// What the engine's run benchmarks share: a family data set of the stand-in service with
// generated records, the stand-in serving it from a process of its own (so the benchmark's
// peak memory is the engine's), and the reference exchange of one SOAP call with a plain HTTP
// client. Also an in-memory keychain for the engine's password (no desktop keyring here) and
// the wait for an engine's run on the main thread.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct BenchAccount {
    QString email = QStringLiteral("bench@example.org");
    QString password = QStringLiteral("bench-password");
};

class SyncBase;

// Runs the event loop until the engine reports; the outcome.
bool waitForEngine(SyncBase& engine, const std::function<void(std::shared_ptr<class SyncBaseDelegate>)>& start);

class EngineBenchService {
public:
    // A family with ten places, ten categories, one currency and `records` expenses.
    explicit EngineBenchService(int records);
    ~EngineBenchService();

    QString serviceUrl() const;
    int port() const { return port_; }
    // Seconds for one POST of `body` to the service with a plain client; the reply in `reply`.
    double post(const QByteArray& body, QByteArray* reply) const;
    const BenchAccount& account() const { return account_; }
    QString directory() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    BenchAccount account_;
    QProcess standin_;
    int port_ = 0;
};
