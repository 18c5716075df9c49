/*
 * Locks a ".run" file beside the store once, without waiting, and reports the lock's failure text
 * as a read-only store error.
 */
#include "sync/engine/RunClaim.h"

RunClaim::RunClaim(const QString& storePath)
    : path_(storePath + QStringLiteral(".run"))
    , lock_(path_, FileLock::Mode::exclusive, FileLock::Wait::never)
{
}

std::optional<StoreError> RunClaim::failure() const
{
    if (lock_.failure().isEmpty())
        return std::nullopt;
    return StoreError{StoreError::readOnly, QStringLiteral("%1 cannot be locked: %2").arg(path_, lock_.failure())};
}
