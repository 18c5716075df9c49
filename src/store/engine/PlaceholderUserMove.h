#pragma once
// The placeholder user of a local account made before registration (User::unregisteredUserId)
// moved to the id the service gave it: the user row, its shopping lists and items and its
// change-log rows. Runs on the engine's queue with its manager.
#include "store/sqlite/StoreError.h"

#include <QtGlobal>

class CoreDataManage;

class PlaceholderUserMove {
public:
    explicit PlaceholderUserMove(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    // Every row of the placeholder user takes `userId`, in one write; saves, or rolls back.
    StoreStatus moveTo(qint64 userId);

private:
    CoreDataManage& manager_;
};
