#pragma once
// Secrets (the account password) kept by service and account outside our own files: in the
// desktop keyring in the application, in memory in tests. There is no plaintext fallback: when
// no keyring answers, `store` fails and the caller does not remember the secret.
#include <QString>

#include <optional>

class KeychainBackend {
public:
    virtual ~KeychainBackend() = default;
    virtual bool store(const QString& service, const QString& account, const QString& secret) = 0;
    virtual std::optional<QString> read(const QString& service, const QString& account) = 0;
    virtual bool remove(const QString& service, const QString& account) = 0;
};

class Keychain {
public:
    static constexpr const char* serviceName = "Ledgerwick";

    static bool store(const QString& account, const QString& secret);
    static std::optional<QString> read(const QString& account);
    static bool remove(const QString& account);

    // Installs the backend (the caller keeps ownership); before that nothing is stored.
    static void setBackend(KeychainBackend* backend);
};
