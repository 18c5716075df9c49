/*
 * Forwards each call to the installed backend under the fixed service name; with no backend, store
 * and remove return false and read returns nothing.
 */
#include "platform/Keychain.h"

#include <atomic>

namespace {
// Atomic, so a backend installed on one thread is seen by calls on another.
std::atomic<KeychainBackend*> backend{nullptr};
}

bool Keychain::store(const QString& account, const QString& secret)
{
    KeychainBackend* b = backend.load();
    return b && b->store(QString::fromLatin1(serviceName), account, secret);
}

std::optional<QString> Keychain::read(const QString& account)
{
    KeychainBackend* b = backend.load();
    if (!b)
        return std::nullopt;
    return b->read(QString::fromLatin1(serviceName), account);
}

bool Keychain::remove(const QString& account)
{
    KeychainBackend* b = backend.load();
    return b && b->remove(QString::fromLatin1(serviceName), account);
}

void Keychain::setBackend(KeychainBackend* b)
{
    backend.store(b);
}
