/*
 * Runs the synchronisation check first and only then tries the global edit lock, each refusal
 * showing its own alert; the guard tests true only when it owns the lock.
 */
#include "entry/kit/EditGuard.h"

#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"

EditGuard::EditGuard(const std::function<bool()>& synchronizationRunning)
{
    if (refusedWhileSynchronizing(synchronizationRunning))
        return;
    // try_to_lock returns at once when the lock is taken, leaving lock_ owning nothing, so the
    // guard tests false.
    lock_ = std::unique_lock<std::mutex>(globalEditLock(), std::try_to_lock);
    if (!lock_.owns_lock())
        AlertHelper::showAlertFromWithMessage(nullptr, Localized(QStringLiteral("Wait_until_updated")));
}

bool EditGuard::refusedWhileSynchronizing(const std::function<bool()>& synchronizationRunning)
{
    if (!synchronizationRunning())
        return false;
    AlertHelper::showAlertFromWithTitleMessage(nullptr, Localized(QStringLiteral("SyncInProgress")),
                                               Localized(QStringLiteral("Wait for a while")));
    return true;
}
