#include "sync/engine/ResentAdditions.h"

#include "store/engine/ChangeLogUpload.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/SentMap.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/protocol/ChangeList.h"

#include <algorithm>
#include <utility>

namespace {

qint32 serverIdOf(const QVariantMap& object)
{
    return WireFormat::int32(object.value(QStringLiteral("id")));
}

} // namespace

void ResentAdditions::keepRead(const QString& kind, QList<QVariantMap> objects)
{
    if (!objects.isEmpty())
        read_.insert(kind, std::move(objects));
}

StoreResult<QList<ResentAdditions::Undone>> ResentAdditions::undoneBy(CoreDataManage& manager, qint32 objectTypeId,
                                                                      const QVariantList& answer) const
{
    QList<Undone> undone;
    if (objectTypeId < 1 || objectTypeId > ChangeList::kinds().size())
        return undone;
    const QString& kind = ChangeList::kinds().at(objectTypeId - 1);
    const QList<QVariantMap> read = read_.value(kind);
    if (read.isEmpty())
        return undone;
    LW_TRY_ASSIGN(rows, ChangeLogUpload(manager).sentAdditions());
    for (const QVariant& item : answer) {
        const QVariantMap answered = item.toMap();
        const qint32 clientId = WireFormat::int32(answered.value(QStringLiteral("client_id")));
        const qint32 serverId = WireFormat::int32(answered.value(QStringLiteral("server_id")));
        if (clientId == 0 || serverId == 0)
            continue;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ChangeListCD& sent) {
            return sent.objectTypeId == objectTypeId && sent.objectId == clientId;
        });
        const auto object = std::find_if(read.begin(), read.end(),
                                         [&](const QVariantMap& held) { return serverIdOf(held) == serverId; });
        if (row == rows.end() || object == read.end() || SentMap::matches(row->sentAddition, *object))
            continue;
        undone.append({kind, objectTypeId, *object, row->typeChanged, changedHere_.contains({objectTypeId, clientId})});
    }
    return undone;
}

StoreStatus ResentAdditions::keep(CoreDataManage& manager, const QList<Undone>& undone)
{
    ChangeLogUpload log(manager);
    for (const Undone& change : undone) {
        if (change.changedHere)
            contested_.append(change);
        else
            LW_TRY(ServerChangesReceiver::writeObjects(manager, change.kind, {change.later}));
        LW_TRY(log.logChange(serverIdOf(change.later), change.objectTypeId, change.typeChanged));
    }
    return {};
}

StoreStatus ResentAdditions::settleContested(CoreDataManage& manager, bool serverSide)
{
    const QList<Undone> contested = std::exchange(contested_, {});
    for (const Undone& change : contested) {
        if (serverSide)
            LW_TRY(ServerChangesReceiver::writeObjects(manager, change.kind, {change.later}));
    }
    return {};
}
