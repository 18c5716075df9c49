/*
 * Serves the login pair to the engine's queue and accepts new values from elsewhere, always as one
 * pair under the lock.
 */
#include "sync/engine/SyncCredentials.h"

Credentials SyncCredentials::get() const
{
    std::lock_guard hold(mutex_);
    return credentials_;
}

void SyncCredentials::set(const QString& login, const QString& password)
{
    std::lock_guard hold(mutex_);
    credentials_ = {login, password};
}
