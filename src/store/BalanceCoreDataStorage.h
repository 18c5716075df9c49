#pragma once
// The writer's base: the storage on the one serial queue "SyncCoreDataStorage" on which every
// write of the screens runs. The connection is opened on that queue at creation, so a store that
// cannot be opened is known before the first write and reported by every write after it.
#include "store/BaseCoreDataStorage.h"

class BalanceCoreDataStorage : public BaseCoreDataStorage {
public:
    static constexpr const char* queueLabel = "SyncCoreDataStorage";

protected:
    explicit BalanceCoreDataStorage(QString storeDirectory);
};
