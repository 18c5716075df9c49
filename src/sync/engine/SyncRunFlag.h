#pragma once
// The run flag of the engine: at most one run or login at a time. Starts come from the main
// thread and from the engine's queue, so the test and the set are one step under one lock; the
// flags beside it (a login is running, the run is manual) are cleared with it.
#include <mutex>

class SyncRunFlag {
public:
    // True when the flag was clear and is now set.
    bool signSyncOn();
    void signSyncOff();

    bool isSyncProcess() const;
    bool isLogining() const;
    bool isManualSynchronization() const;
    void setLogining(bool logining);
    void setManualSynchronization(bool manual);

private:
    mutable std::mutex mutex_;
    bool isSyncProcess_ = false;
    bool isLogining_ = false;
    bool isManualSynchronization_ = false;
};
