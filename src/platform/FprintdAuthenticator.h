#pragma once
// Fingerprints on the desktop: the system's fingerprint daemon (fprintd) over the system D-Bus.
// A default reader with at least one enrolled finger of the current user can be evaluated;
// no bus, no daemon, no reader or no enrolled finger cannot. One check at a time: the device is
// claimed, verified against any enrolled finger, and released again. Every call to the daemon
// is asynchronous, so the main thread never waits for it.
#include "platform/Authenticator.h"

#include <QObject>

class FprintdAuthenticator final : public QObject, public Authenticator {
    Q_OBJECT
public:
    explicit FprintdAuthenticator(QObject* parent = nullptr);
    ~FprintdAuthenticator() override;

    void canEvaluatePolicy(QObject* context, Availability answer) override;
    void evaluatePolicy(const QString& reason, Reply reply) override;

private slots:
    void verifyStatus(const QString& result, bool done);

private:
    // `found` gets the object path of the daemon's default reader, empty when there is none.
    static void defaultDevice(QObject* context, std::function<void(const QString&)> found);
    void verifyOn(const QString& device);
    void callDevice(const QString& method);
    void finish(Result result);

    QString device_;
    Reply pending_;
};
