#pragma once
// Additions an earlier run sent without ever hearing the answer (killed, or the reply lost),
// settled against the objects the service added since the stored revision, before anything is
// sent again. A new object of the same kind that the store does not hold and that agrees with
// the map sent is the service's copy: the local object takes its id as if the answer had come,
// and a change or deletion made since goes to the service as one of that object. An addition
// the service does not hold is sent again; if its object was deleted meanwhile, it is forgotten.
// Runs on the engine's queue and holds the global edit lock while it writes.
#include "store/entities/ChangeListCD.h"
#include "store/sqlite/StoreError.h"

#include <QList>
#include <QVariantMap>

#include <functional>
#include <vector>

class CoreDataManage;

class UnansweredAdditions {
public:
    // The service's new objects of a change-set kind ("records", "places", ...), as its lists
    // give them.
    using AddedObjects = std::function<QList<QVariantMap>(const QString& kind)>;

    explicit UnansweredAdditions(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    // The rows of the additions to be sent again, as they were found: a change for their action
    // tells that the object changed here since the addition first went out.
    StoreResult<std::vector<ChangeListCD>> settle(const AddedObjects& added);

private:
    CoreDataManage& manager_;
};
