/*
 * Finds the objects in conflict whose change this device sent without an answer, or had answered
 * but never applied, and settles those whose service copy agrees with a sent map. find fills sent_
 * from the change log's sent rows and from the current user's answered maps, keeping only ids the
 * client side lists as conflicts. ids hands those ids out by kind so the copies can be read, and
 * settle compares each copy with the maps kept for its id. find therefore needs the change list's
 * conflicts already computed, and settle sees only what the last find kept.
 */
#include "sync/engine/UnansweredChanges.h"

#include "store/engine/AnsweredChanges.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/SentMap.h"
#include "sync/protocol/ChangeList.h"

StoreStatus UnansweredChanges::find(CoreDataManage& manager, const ChangeList& changeList)
{
    // Cleared first so that a second find keeps no ids from an earlier check.
    sent_.clear();
    const auto keepInConflict = [&](qint32 objectTypeId, qint32 objectId, const QString& map) {
        // Type ids are 1-based positions in ChangeList::kinds(); out-of-range types and a zero id,
        // which is what a row without an object id gives, are skipped.
        if (objectTypeId < 1 || objectTypeId > ChangeList::kinds().size() || !objectId)
            return;
        const QString& kind = ChangeList::kinds().at(objectTypeId - 1);
        const QString id = QString::number(objectId);
        // Only ids in the client side's conflict array are kept; several maps for one id add up,
        // e.g. a sent row and an answered map.
        if (changeList.ids(ChangeList::clientMode, kind, QStringLiteral("conflict")).contains(id))
            sent_[kind][id].append(map);
    };
    LW_TRY_ASSIGN(rows, ChangeLogUpload(manager).sentChanges());
    for (const ChangeListCD& row : rows)
        keepInConflict(row.objectTypeId, row.objectId.value_or(0), row.sentChange);
    LW_TRY_ASSIGN(answered, AnsweredChanges::maps(manager, manager.userID()));
    for (auto type = answered.cbegin(); type != answered.cend(); ++type) {
        for (auto object = type.value().cbegin(); object != type.value().cend(); ++object)
            keepInConflict(type.key(), object.key(), object.value());
    }
    return {};
}

ServerChangesReceiver::IdsByKind UnansweredChanges::ids() const
{
    ServerChangesReceiver::IdsByKind ids;
    for (auto kind = sent_.cbegin(); kind != sent_.cend(); ++kind)
        ids.insert(kind.key(), kind.value().keys());
    return ids;
}

void UnansweredChanges::settle(ChangeList& changeList, const Copies& copies, const MapNow& now) const
{
    for (auto kind = sent_.cbegin(); kind != sent_.cend(); ++kind) {
        for (const QVariantMap& copy : copies(kind.key(), kind.value().keys())) {
            const QString id = copy.value(QStringLiteral("id")).toString();
            QStringList matching = kind.value().value(id);
            // Only the sent maps this copy agrees with are kept; a copy that agrees with none
            // leaves its conflict for the person.
            matching.removeIf([&](const QString& map) { return !SentMap::matches(map, copy); });
            if (matching.isEmpty())
                continue;
            // The service holds what was sent and nothing changed here since: nothing is left to
            // send, and the object's row goes with the change the service lists.
            const std::optional<QString> local = now(kind.key(), id);
            // The server side wins only when the object's map now is one of the agreeing sent
            // maps; a later edit, or a deletion (now gives none), makes the client side win so
            // that change goes out.
            const bool unchanged = local && matching.contains(*local);
            changeList.resolveConflict(kind.key(), id, unchanged ? ChangeList::serverMode : ChangeList::clientMode);
        }
    }
}
