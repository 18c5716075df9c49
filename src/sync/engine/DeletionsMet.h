#pragma once
// Deletions on the service that meet a change made here, beside those its change list names: an
// update the service answers "not found" is of an object gone there (another member deleted it,
// whatever change lists this device applied before). Such objects are kept with the answer
// (DeletedOnService), and the next change list the run applies is given their deletions after the
// service's own changes, so the local change meets them in the conflict check like any other
// deletion there: the person keeps their side (the object is added to the service again) or the
// service's (it is deleted here), instead of the update going out again unchanged at every run.
// An object the person keeps over a deletion on the service goes out as an addition; that choice
// is written in the same save as the revision of the change list it was made against, so a run
// that ends between them neither sends the object as an update again nor loses the choice.
// Runs on the engine's queue.
#include "store/sqlite/StoreError.h"

#include <QString>
#include <QVariantList>

class ChangeList;
class CoreDataManage;

class DeletionsMet {
public:
    explicit DeletionsMet(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    // Inside the caller's save (the one applying the upload answer of `objectTypeId`): the objects
    // whose update the answer says the service does not hold are kept as gone there.
    StoreStatus keepNotFound(const QVariantList& answer, qint32 objectTypeId);
    // Whether objects gone on the service await the conflict check.
    StoreResult<bool> awaitCheck();
    // The service's change-list entries with the deletions of the objects gone there after them.
    StoreResult<QVariantList> withDeletionsMet(QVariantList entries);
    // Stores the revision of the change list `changeList` holds and, in the same save, makes the
    // objects of its client side's additions that carry a service id (kept over a deletion on the
    // service) additions in the change log. The objects gone on the service are forgotten with it.
    StoreStatus storeRevision(const QString& revision, const ChangeList& changeList);

private:
    CoreDataManage& manager_;
};
