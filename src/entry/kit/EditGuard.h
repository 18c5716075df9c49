#pragma once
// The guard of every save and delete of the operation screens: refused with "SyncInProgress"
// while a synchronisation runs (automatic or manual), refused with "Wait_until_updated" while the
// engine holds the global edit lock (tried, never waited for); otherwise the lock is held until
// the guard goes, on every path.
#include <functional>
#include <mutex>

class EditGuard {
public:
    // Shows the refusal's alert when the edit may not go ahead.
    explicit EditGuard(const std::function<bool()>& synchronizationRunning);

    // The first check alone, for edits that check more before they take the lock: true (and the
    // alert shown) while a synchronisation runs.
    static bool refusedWhileSynchronizing(const std::function<bool()>& synchronizationRunning);

    explicit operator bool() const { return lock_.owns_lock(); }

private:
    std::unique_lock<std::mutex> lock_;
};
