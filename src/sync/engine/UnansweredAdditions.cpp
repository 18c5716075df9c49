#include "sync/engine/UnansweredAdditions.h"

#include "foundation/GlobalState.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/IdReplacement.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/SentMap.h"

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

} // namespace

StoreResult<std::vector<ChangeListCD>> UnansweredAdditions::settle(const AddedObjects& added)
{
    ChangeLogUpload log(manager_);
    std::vector<ChangeListCD> resent;
    LW_TRY_ASSIGN(rows, log.sentAdditions());
    if (rows.empty())
        return resent;
    std::lock_guard editLock(globalEditLock());
    QSet<QString> taken; // each of the service's objects is the copy of one addition at most
    for (const ChangeListCD& row : rows) {
        const UploadKind* kind = uploadKind(row.objectTypeId);
        if (!kind || !row.objectId)
            continue;
        qint32 serverId = 0;
        for (const QVariantMap& object : added(QLatin1String(kind->key))) {
            const QString id = object.value(QStringLiteral("id")).toString();
            if (taken.contains(id) || !SentMap::matches(row.sentAddition, object))
                continue;
            LW_TRY_ASSIGN(stored, kind->stored(log, id));
            if (stored)
                continue;
            serverId = WireFormat::int32(id);
            taken.insert(id);
            break;
        }
        const QVariantList answer{QVariantMap{{QStringLiteral("client_id"), QString::number(*row.objectId)},
                                              {QStringLiteral("server_id"), QString::number(serverId)}}};
        IdReplacement ids(manager_);
        LW_TRY(log.settleSentAddition(row, serverId, [&] { return (ids.*kind->replace)(answer); }));
        if (serverId == 0 && row.actionId != ChangeListCD::remove)
            resent.push_back(row);
    }
    return resent;
}
