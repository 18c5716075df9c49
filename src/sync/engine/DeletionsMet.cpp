/*
 * Keeps the objects the service answered "not found" to an update, reports whether any await the
 * conflict check, and appends their deletions to the service's change-list entries. It also stores
 * a change list's revision together with the re-added objects in one save. keepNotFound writes
 * during an upload answer's save. awaitCheck and withDeletionsMet read what was kept.
 * storeRevision re-marks the objects the person kept over such a deletion as additions in the same
 * save as the revision.
 */
#include "sync/engine/DeletionsMet.h"

#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/DeletedOnService.h"
#include "store/entities/ChangeListCD.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/JsonIntegers.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"
#include "sync/protocol/ChangeList.h"

StoreStatus DeletionsMet::keepNotFound(const QVariantList& answer, qint32 objectTypeId)
{
    JsonIntegers gone;
    for (const QVariant& item : answer) {
        const QVariantMap map = item.toMap();
        // Entries carrying a client_id, and entries with any status other than "not found", are
        // skipped.
        if (map.contains(QStringLiteral("client_id")) ||
            map.value(QStringLiteral("status")).toString() != QLatin1String("not found"))
            continue;
        const qint64 id = WireFormat::int64(map.value(QStringLiteral("server_id")));
        // Only ids at or above ChangeLogUpload::firstServerId are kept; lower ids are never
        // written as gone.
        if (id >= ChangeLogUpload::firstServerId)
            gone.append(id);
    }
    // With nothing gone, it returns success without touching the store.
    if (gone.isEmpty())
        return {};
    const qint64 userId = manager_.userID();
    // All gone ids of this object type go to the store in one call, as a single text.
    return manager_.perform(
        [&](SqliteConnection& c) { return DeletedOnService::keep(c, userId, objectTypeId, gone.text()); });
}

StoreResult<bool> DeletionsMet::awaitCheck()
{
    // A failed read is returned as the error; otherwise any kept object means a check is due.
    LW_TRY_ASSIGN(gone, DeletedOnService::objects(manager_, manager_.userID()));
    return !gone.isEmpty();
}

StoreResult<QVariantList> DeletionsMet::withDeletionsMet(QVariantList entries)
{
    LW_TRY_ASSIGN(gone, DeletedOnService::objects(manager_, manager_.userID()));
    // The list is oldest first: a deletion after the service's own changes decides over them.
    for (const auto& [objectTypeId, objectId] : gone)
        entries.append(QVariantMap{{QStringLiteral("object_type_id"), QString::number(objectTypeId)},
                                   {QStringLiteral("object_id"), QString::number(objectId)},
                                   {QStringLiteral("action_id"), QString::number(ChangeListCD::remove)}});
    return entries;
}

StoreStatus DeletionsMet::storeRevision(const QString& revision, const ChangeList& changeList)
{
    // The re-added objects and the revision are written in one save, so either both are stored or
    // neither is.
    return manager_.saveTogether([&]() -> StoreStatus {
        const QStringList& kinds = ChangeList::kinds();
        const qint64 userId = manager_.userID();
        // The object type is the kind's 1-based position in ChangeList::kinds(): the first kind is
        // type 1, the second type 2, and so on.
        for (qsizetype type = 1; type <= kinds.size(); ++type) {
            JsonIntegers kept;
            for (const QString& id :
                 changeList.ids(ChangeList::clientMode, kinds.at(type - 1), QStringLiteral("add"))) {
                // Only client-side additions carrying a service id (at or above firstServerId) are
                // re-marked; new local objects are left alone.
                if (const qint64 objectId = WireFormat::int64(id); objectId >= ChangeLogUpload::firstServerId)
                    kept.append(objectId);
            }
            if (!kept.isEmpty())
                LW_TRY(manager_.perform([&](SqliteConnection& c) {
                    return DeletedOnService::addAgain(c, userId, qint32(type), kept.text());
                }));
        }
        // The revision is set last, inside the same save.
        return manager_.setRevision(revision);
    });
}
