#pragma once
// A keychain backend in memory, installed while alive; `failing` makes every call fail
// like a desktop without a keyring.
#include "platform/Keychain.h"

#include <QHash>

#include <mutex>

class InMemoryKeychain final : public KeychainBackend {
public:
    InMemoryKeychain();
    ~InMemoryKeychain() override;

    bool store(const QString& service, const QString& account, const QString& secret) override;
    std::optional<QString> read(const QString& service, const QString& account) override;
    bool remove(const QString& service, const QString& account) override;

    bool failing = false;

private:
    std::mutex mutex_;
    QHash<QString, QString> secrets_;
};
