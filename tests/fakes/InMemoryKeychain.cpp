/*
 * Keeps secrets in a mutex-guarded hash keyed by service and account. Installed as the keychain
 * backend while alive; with `failing` set, every call reports failure and stored secrets stay
 * untouched.
 */
#include "fakes/InMemoryKeychain.h"

namespace {
QString slot(const QString& service, const QString& account)
{
    // A NUL separator keeps service "ab" with account "c" apart from service "a" with account
    // "bc".
    return service + QChar(0) + account;
}
} // namespace

InMemoryKeychain::InMemoryKeychain()
{
    Keychain::setBackend(this);
}

InMemoryKeychain::~InMemoryKeychain()
{
    Keychain::setBackend(nullptr);
}

bool InMemoryKeychain::store(const QString& service, const QString& account, const QString& secret)
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (failing)
        return false;
    secrets_.insert(slot(service, account), secret);
    return true;
}

std::optional<QString> InMemoryKeychain::read(const QString& service, const QString& account)
{
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = secrets_.constFind(slot(service, account));
    if (failing || it == secrets_.cend())
        return std::nullopt;
    return *it;
}

bool InMemoryKeychain::remove(const QString& service, const QString& account)
{
    std::lock_guard<std::mutex> hold(mutex_);
    return !failing && secrets_.remove(slot(service, account)) > 0;
}
