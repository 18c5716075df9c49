#include "sync/engine/UnansweredChanges.h"

#include "store/engine/ChangeLogUpload.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/SentMap.h"
#include "sync/protocol/ChangeList.h"

StoreStatus UnansweredChanges::find(CoreDataManage& manager, const ChangeList& changeList)
{
    sent_.clear();
    LW_TRY_ASSIGN(rows, ChangeLogUpload(manager).sentChanges());
    for (const ChangeListCD& row : rows) {
        if (row.objectTypeId < 1 || row.objectTypeId > ChangeList::kinds().size() || !row.objectId)
            continue;
        const QString& kind = ChangeList::kinds().at(row.objectTypeId - 1);
        const QString id = QString::number(*row.objectId);
        if (changeList.ids(ChangeList::clientMode, kind, QStringLiteral("conflict")).contains(id))
            sent_[kind].insert(id, row.sentChange);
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

void UnansweredChanges::settle(ChangeList& changeList, const Copies& copies) const
{
    for (auto kind = sent_.cbegin(); kind != sent_.cend(); ++kind) {
        for (const QVariantMap& copy : copies(kind.key(), kind.value().keys())) {
            const QString id = copy.value(QStringLiteral("id")).toString();
            if (SentMap::matches(kind.value().value(id), copy))
                changeList.resolveConflict(kind.key(), id, ChangeList::clientMode);
        }
    }
}
