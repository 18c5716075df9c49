#pragma once
// A run's claim on its store: one run or login at a time over one store file, whichever process
// it is in. Two applications can hold one data folder (a start that could not take its
// one-instance lock runs unchecked); the claim keeps the second one's run from handing out,
// sending again or handing back to pending the change-log rows the first one has out. It is a
// lock on a file beside the store that the system lets go when its holder ends, however it ends,
// so the rows a killed run left in progress are the next run's to take up.
#include "platform/FileLock.h"
#include "store/sqlite/StoreError.h"

#include <QString>

#include <optional>

class RunClaim {
public:
    // Tries once, without waiting, for the store file at `storePath`.
    explicit RunClaim(const QString& storePath);

    // Whether this run has the store to itself.
    bool held() const { return lock_.locked(); }
    // Why the claim could not be taken when no other engine holds it (its file cannot be made or
    // opened): the store cannot be written beside its file. None when held, and while another
    // engine holds it.
    std::optional<StoreError> failure() const;

private:
    QString path_;
    FileLock lock_;
};
