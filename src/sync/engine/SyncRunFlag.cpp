/*
 * Each accessor holds the one mutex while it reads or writes, and the login and manual flags can
 * be set while no run is flagged.
 */
#include "sync/engine/SyncRunFlag.h"

bool SyncRunFlag::signSyncOn()
{
    std::lock_guard hold(mutex_);
    // A second start while one runs gets false and changes nothing.
    if (isSyncProcess_)
        return false;
    isSyncProcess_ = true;
    return true;
}

void SyncRunFlag::signSyncOff()
{
    std::lock_guard hold(mutex_);
    isSyncProcess_ = false;
    isLogining_ = false;
    isManualSynchronization_ = false;
}

bool SyncRunFlag::isSyncProcess() const
{
    std::lock_guard hold(mutex_);
    return isSyncProcess_;
}

bool SyncRunFlag::isLogining() const
{
    std::lock_guard hold(mutex_);
    return isLogining_;
}

bool SyncRunFlag::isManualSynchronization() const
{
    std::lock_guard hold(mutex_);
    return isManualSynchronization_;
}

void SyncRunFlag::setLogining(bool logining)
{
    std::lock_guard hold(mutex_);
    isLogining_ = logining;
}

void SyncRunFlag::setManualSynchronization(bool manual)
{
    std::lock_guard hold(mutex_);
    isManualSynchronization_ = manual;
}
