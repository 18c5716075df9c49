#pragma once
// The store identifier of a row, the only handle that crosses between queues: its entity and
// its internal key. Unlike `moId`, the key never changes when the service replaces a client id.
#include <QString>

struct ManagedObjectID {
    QString entityName; // one of StoreSchema::entityNames()
    qint64 pk = 0;
};
