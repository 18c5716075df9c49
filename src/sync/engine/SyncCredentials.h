#pragma once
// The e-mail and password the engine sends with every request. Written from the main thread
// (login, password alert) and read on the engine's queue while requests are built, so both are
// kept under one lock. Neither is ever logged.
#include "sync/protocol/ProtocolEnvironment.h"

#include <mutex>

class SyncCredentials {
public:
    Credentials get() const;
    void set(const QString& login, const QString& password);
    QString login() const { return get().login; }
    QString password() const { return get().password; }

private:
    mutable std::mutex mutex_;
    Credentials credentials_;
};
