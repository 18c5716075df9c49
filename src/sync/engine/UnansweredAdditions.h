#pragma once
// Additions an earlier run sent without ever hearing the answer (killed, or the reply lost),
// settled against the objects the service added since the stored revision, before anything is
// sent again. A new object of the same kind that the store does not hold and that agrees with
// the map sent is the service's copy: the local object takes its id as if the answer had come,
// and a change or deletion made since goes to the service as one of that object. An addition
// the service does not hold is sent again; if its object was deleted meanwhile, it is forgotten,
// unless the service has a new object of its kind that no addition was recognised in (another
// member may have changed the copy since): the deletion then stays, its addition goes out again
// from the map it keeps, and the service's answer makes it a deletion of the service's object.
// What the settling read of the service's objects not recognised is kept once per kind
// (SettlingReads) before the rows of the additions sent again are marked so, for the answer or a
// later settling to tell whether an addition undid another member's later change there (see
// ResentAdditions), which is then kept in the same save.
// Each row is read again in the save that settles it, so an edit a screen saved since the rows
// were read is settled with its row (a change or deletion of the service's object), never
// written over. Runs on the engine's queue and holds the global edit lock while it writes.
#include "store/sqlite/StoreError.h"

#include <QList>
#include <QSet>
#include <QVariantMap>

#include <functional>

class ChangeLogUpload;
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

    StoreStatus settle(const AddedObjects& added);

private:
    // Keeps, of each kind of `objectTypeIds`, the service's new objects that no addition was
    // recognised in (`taken`) and the store does not hold.
    StoreStatus keepUnclaimed(ChangeLogUpload& log, const AddedObjects& added, const QSet<QString>& taken,
                              const QSet<qint32>& objectTypeIds);

    CoreDataManage& manager_;
};
