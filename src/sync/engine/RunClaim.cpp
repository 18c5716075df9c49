#include "sync/engine/RunClaim.h"

RunClaim::RunClaim(const QString& storePath)
    : lock_(storePath + QStringLiteral(".run"), FileLock::Mode::exclusive, FileLock::Wait::never)
{
}
