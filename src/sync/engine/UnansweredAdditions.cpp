#include "sync/engine/UnansweredAdditions.h"

#include "foundation/GlobalState.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/IdReplacement.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/ResentAdditions.h"
#include "sync/engine/SentMap.h"
#include "sync/engine/SettlingRead.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace {

// A kind whose additions are uploaded: its change-log type, its change-set key, whether the
// store holds an object of that id, and how an id answer is applied.
struct UploadKind {
    qint32 type;
    const char* key;
    std::function<StoreResult<bool>(ChangeLogUpload&, const QString&)> stored;
    StoreStatus (IdReplacement::*replace)(const QVariantList&);
};

template <class Found> StoreResult<bool> holds(const StoreResult<std::optional<Found>>& found)
{
    if (!found)
        return found.error();
    return found.value().has_value();
}

const UploadKind* uploadKind(qint32 type)
{
    static const UploadKind kinds[] = {
        {ChangeListCD::record, "records",
         [](ChangeLogUpload& log, const QString& id) { return holds(log.recordDictByRecordIDStr(id)); },
         &IdReplacement::replaceRecordList},
        {ChangeListCD::place, "places",
         [](ChangeLogUpload& log, const QString& id) { return holds(log.repositoryObjectByPlaceIDStr(id)); },
         &IdReplacement::replacePlaceList},
        {ChangeListCD::currency, "currencies",
         [](ChangeLogUpload& log, const QString& id) { return holds(log.currencyObjectByCurrencyIDStr(id)); },
         &IdReplacement::replaceCurrencyList},
        {ChangeListCD::purchase, "accums",
         [](ChangeLogUpload& log, const QString& id) { return holds(log.purchaseDictByPurchaseIDStr(id)); },
         &IdReplacement::replaceAccumList},
    };
    for (const UploadKind& kind : kinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

// The service's new objects of the kind that no addition was recognised in (`taken`) and the
// store does not hold.
StoreResult<QList<QVariantMap>> unclaimed(ChangeLogUpload& log, const UploadKind& kind,
                                          const UnansweredAdditions::AddedObjects& added, const QSet<QString>& taken)
{
    QList<QVariantMap> objects;
    for (const QVariantMap& object : added(QLatin1String(kind.key))) {
        const QString id = object.value(QStringLiteral("id")).toString();
        if (taken.contains(id))
            continue;
        LW_TRY_ASSIGN(stored, kind.stored(log, id));
        if (!stored)
            objects.append(object);
    }
    return objects;
}

} // namespace

StoreStatus UnansweredAdditions::settle(const AddedObjects& added)
{
    ChangeLogUpload log(manager_);
    LW_TRY_ASSIGN(rows, log.sentAdditions());
    if (rows.empty())
        return {};
    std::lock_guard editLock(globalEditLock());
    // Each addition's copy first, so that what is left of a kind for the additions sent again is
    // known before any of them is written.
    QSet<QString> taken; // each of the service's objects is the copy of one addition at most
    const auto copyOf = [&](const ChangeListCD& row, const UploadKind& kind) -> StoreResult<qint32> {
        for (const QVariantMap& object : added(QLatin1String(kind.key))) {
            const QString id = object.value(QStringLiteral("id")).toString();
            if (taken.contains(id) || !SentMap::matches(row.sentAddition, object))
                continue;
            LW_TRY_ASSIGN(stored, kind.stored(log, id));
            if (stored)
                continue;
            taken.insert(id);
            return WireFormat::int32(id);
        }
        return 0;
    };
    std::vector<qint32> copies;
    for (const ChangeListCD& row : rows) {
        const UploadKind* kind = uploadKind(row.objectTypeId);
        LW_TRY_ASSIGN(serverId, kind && row.objectId ? copyOf(row, *kind) : StoreResult<qint32>(0));
        copies.push_back(serverId);
    }
    QHash<qint32, QList<QVariantMap>> unclaimedOf; // object type -> what is left of its kind
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ChangeListCD row = rows[i];
        const UploadKind* kind = uploadKind(row.objectTypeId);
        if (!kind || !row.objectId)
            continue;
        const qint32 serverId = copies[i];
        if (serverId == 0 && row.actionId != ChangeListCD::remove) {
            if (!unclaimedOf.contains(row.objectTypeId)) {
                LW_TRY_ASSIGN(objects, unclaimed(log, *kind, added, taken));
                unclaimedOf.insert(row.objectTypeId, objects);
            }
            const SettlingRead read{row.actionId == ChangeListCD::change, unclaimedOf.value(row.objectTypeId)};
            row.settlingRead = SettlingRead::fromText(row.settlingRead).readAgain(read).text();
        }
        const std::optional<ResentAdditions::Undone> undone = ResentAdditions::undoneBy(row, serverId);
        const QVariantList answer{QVariantMap{{QStringLiteral("client_id"), QString::number(*row.objectId)},
                                              {QStringLiteral("server_id"), QString::number(serverId)}}};
        IdReplacement ids(manager_);
        LW_TRY(manager_.saveTogether([&]() -> StoreStatus {
            LW_TRY(log.settleSentAddition(row, serverId, [&] { return (ids.*kind->replace)(answer); }));
            return undone ? ResentAdditions(manager_).keep({*undone}) : StoreStatus();
        }));
    }
    return {};
}
