#pragma once
// An advisory whole-file lock (flock) on an open lock file, held for the object's lifetime.
// Waiters queue in the kernel for as long as it takes, so a busy holder never makes anyone give
// up (unless it asked not to wait), and the lock belongs to the open descriptor, so a holder
// that dies releases it at once (no stale lock to wait out). Any number of shared holders, or one exclusive holder; two
// objects in one process exclude each other just as two processes do. The lock file is made
// 0600 with its folder and never removed: removing it would let two processes lock two files.
#include <QString>

class FileLock {
public:
    enum class Mode { shared, exclusive };
    // Whether to wait for a holder to let go, or to give up at once while another holds the lock.
    enum class Wait { untilFree, never };

    // Takes the lock, waiting as told; locked() tells whether the lock file could be opened and
    // locked.
    FileLock(const QString& path, Mode mode, Wait wait = Wait::untilFree);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return descriptor_ >= 0; }
    // Why the lock was not taken, in the system's words, when another holder is not the reason:
    // the lock file could not be made or opened ("Permission denied", "Is a directory"), or the
    // system refused the lock. Empty when locked, and while another holds it.
    const QString& failure() const { return failure_; }

private:
    int descriptor_ = -1;
    QString failure_;
};
