#pragma once
// Fingerprints on the desktop: the system's fingerprint daemon (fprintd) over the system D-Bus.
// A default reader with at least one enrolled finger of the current user can be evaluated;
// no bus, no daemon, no reader or no enrolled finger cannot. One check at a time: the device is
// claimed, verified against any enrolled finger, and released again.
#include "platform/Authenticator.h"

#include <QObject>

class FprintdAuthenticator final : public QObject, public Authenticator {
    Q_OBJECT
public:
    explicit FprintdAuthenticator(QObject* parent = nullptr);
    ~FprintdAuthenticator() override;

    bool canEvaluatePolicy() override;
    void evaluatePolicy(const QString& reason, Reply reply) override;

private slots:
    void verifyStatus(const QString& result, bool done);

private:
    QString defaultDevice() const;
    void callDevice(const QString& method);
    void finish(Result result);

    QString device_;
    Reply pending_;
};
