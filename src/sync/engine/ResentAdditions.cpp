/*
 * Keeps the later changes that a resent addition overwrote on the service. applyAnswer collects
 * the rows of additions sent again, turns each answered pair of client and server ids into an
 * Undone through undoneBy, applies the answer and then records the changes with keep, all in one
 * save. Rows marked this way hold a later change, which contested, changedAgain and
 * settleContested find through laterChangesToChoose. askAbout marks rows for copies that met a
 * local deletion, and settleContested clears the marks.
 */
#include "sync/engine/ResentAdditions.h"

#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/SettlingReads.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/SentMap.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/engine/SettlingRead.h"
#include "sync/protocol/ChangeList.h"

#include <QHash>

namespace {

qint32 serverIdOf(const QVariantMap& object)
{
    return WireFormat::int32(object.value(QStringLiteral("id")));
}

// Change-log object types count from 1 into ChangeList::kinds(): type 1 gives the first kind. Type
// 0, negative types and types past the end of the list give an empty string, which callers treat
// as unknown.
QString kindOf(qint32 objectTypeId)
{
    const QStringList& kinds = ChangeList::kinds();
    return objectTypeId < 1 || objectTypeId > kinds.size() ? QString() : kinds.at(objectTypeId - 1);
}

// The change log's object type of a kind of the service's change sets; kindOf's inverse.
qint32 objectTypeOf(const QString& kind)
{
    // An unknown kind gives indexOf -1, so the result is 0.
    return qint32(ChangeList::kinds().indexOf(kind)) + 1;
}

} // namespace

StoreResult<std::optional<ResentAdditions::Undone>> ResentAdditions::undoneBy(const ChangeListCD& row, qint32 serverId)
{
    using Found = std::optional<Undone>;
    const QString kind = kindOf(row.objectTypeId);
    // An object deleted here since gives the later change up with it: the deletion goes out.
    if (kind.isEmpty() || serverId == 0 || row.settlingRead.isEmpty() || row.actionId == ChangeListCD::remove)
        return Found();
    const SettlingRead read = SettlingRead::fromText(row.settlingRead);
    // The kind's read, or what a row written before it was kept so holds.
    LW_TRY_ASSIGN(kept, SettlingReads::object(manager_, manager_.userID(), row.objectTypeId, serverId));
    // A read kept for the kind in SettlingReads wins over the row's own settling read.
    const std::optional<QVariantMap> object =
        kept ? std::optional<QVariantMap>(SettlingRead::objectFromText(*kept)) : read.object(serverId);
    // When the object as read still equals the map the addition went out with, the addition
    // overwrote nothing.
    if (!object || SentMap::matches(row.sentAddition, *object))
        return Found();
    return Found(Undone{kind, row.objectTypeId, *object, row.typeChanged,
                        read.changedHere || row.actionId != ChangeListCD::add, row.sentAddition});
}

StoreStatus ResentAdditions::applyAnswer(qint32 objectTypeId, const QVariantList& answer,
                                         const std::function<StoreStatus()>& apply)
{
    return manager_.saveTogether([&]() -> StoreStatus {
        // Read before the answer is applied, while the additions' rows still hold what was sent.
        QHash<qint32, ChangeListCD> sentAgain;
        // With objectTypeId 0 no rows are read and nothing is kept, but the answer is still
        // applied and unused reads are still forgotten.
        if (objectTypeId != 0) {
            LW_TRY_ASSIGN(rows, ChangeLogUpload(manager_).additionsSentAgain());
            for (const ChangeListCD& row : rows) {
                if (row.objectTypeId == objectTypeId && row.objectId)
                    sentAgain.insert(*row.objectId, row);
            }
        }
        QList<Undone> undone;
        for (const QVariant& item : answer) {
            const QVariantMap answered = item.toMap();
            const auto row = sentAgain.constFind(WireFormat::int32(answered.value(QStringLiteral("client_id"))));
            if (row == sentAgain.constEnd())
                continue;
            LW_TRY_ASSIGN(change, undoneBy(*row, WireFormat::int32(answered.value(QStringLiteral("server_id")))));
            if (change)
                undone.append(*change);
        }
        LW_TRY(apply());
        // keep runs after apply because it logs changes under the server id taken from the object
        // as read.
        LW_TRY(keep(undone));
        const qint64 userId = manager_.userID();
        return manager_.perform([&](SqliteConnection& c) { return SettlingReads::forgetUnused(c, userId); });
    });
}

StoreStatus ResentAdditions::keep(const QList<Undone>& undone)
{
    ChangeLogUpload log(manager_);
    for (const Undone& change : undone) {
        const qint32 serverId = serverIdOf(change.later);
        // An object not changed here takes the later values as its own. One changed here keeps its
        // own values and stores the later change together with the sent map for the person's
        // choice.
        if (!change.changedHere)
            LW_TRY(ServerChangesReceiver::writeObjects(manager_, change.kind, {change.later}));
        // Both cases log a change so the object goes back to the service.
        LW_TRY(log.logChange(serverId, change.objectTypeId, change.typeChanged));
        if (change.changedHere)
            LW_TRY(log.setLaterChange(serverId, change.objectTypeId,
                                      SettlingRead{true, {change.later}, change.sent}.text()));
    }
    return {};
}

StoreResult<bool> ResentAdditions::contested()
{
    LW_TRY_ASSIGN(rows, ChangeLogUpload(manager_).laterChangesToChoose());
    return !rows.empty();
}

StoreResult<ServerChangesReceiver::IdsByKind> ResentAdditions::changedAgain(const ChangeList& changeList)
{
    LW_TRY_ASSIGN(rows, ChangeLogUpload(manager_).laterChangesToChoose());
    ServerChangesReceiver::IdsByKind ids;
    for (const ChangeListCD& row : rows) {
        const QString kind = kindOf(row.objectTypeId);
        // A row with no object id is looked up as "0".
        const QString id = QString::number(row.objectId.value_or(0));
        if (kind.isEmpty())
            continue;
        // An id named in both the add and upd arrays is appended twice.
        for (const char* array : {"add", "upd"}) {
            if (changeList.ids(ChangeList::serverMode, kind, QLatin1String(array)).contains(id))
                ids[kind].append(id);
        }
    }
    return ids;
}

StoreStatus ResentAdditions::askAbout(const QString& kind, const QList<QVariantMap>& copies)
{
    ChangeLogUpload log(manager_);
    const qint32 objectTypeId = objectTypeOf(kind);
    for (const QVariantMap& copy : copies)
        LW_TRY(log.setLaterChange(serverIdOf(copy), objectTypeId, SettlingRead{true, {copy}, {}}.text()));
    return {};
}

StoreResult<ResentAdditions::Objects> ResentAdditions::settleContested(bool serverSide, const ServiceSide& side)
{
    Objects written;
    LW_TRY(manager_.saveTogether([&]() -> StoreStatus {
        ChangeLogUpload log(manager_);
        LW_TRY_ASSIGN(rows, log.laterChangesToChoose());
        for (const ChangeListCD& row : rows) {
            const qint32 objectId = row.objectId.value_or(0);
            const QString kind = kindOf(row.objectTypeId);
            const SettlingRead read = SettlingRead::fromText(row.settlingRead);
            const std::optional<QVariantMap> later = read.object(objectId);
            const std::optional<QVariantMap> chosen =
                serverSide && later ? side(kind, *later, read.sent) : std::nullopt;
            if (chosen) {
                LW_TRY(ServerChangesReceiver::writeObjects(manager_, kind, {*chosen}));
                // A deletion made here gives way to the service's side, which goes back as a change.
                LW_TRY(log.logChange(objectId, row.objectTypeId, row.typeChanged));
                written.append({kind, QString::number(objectId)});
            }
            // The later change is cleared for every row, whichever side won, so contested turns
            // false after the save.
            LW_TRY(log.setLaterChange(objectId, row.objectTypeId, QString()));
        }
        return {};
    }));
    return written;
}
