#include "sync/engine/UnansweredAdditions.h"

#include "foundation/GlobalState.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/IdReplacement.h"
#include "store/engine/SettlingReads.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/ResentAdditions.h"
#include "sync/engine/SentMap.h"
#include "sync/engine/SettlingRead.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <mutex>
#include <utility>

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

// Whether the addition of `row` goes out again: no copy of it was found, and its object was not
// deleted meanwhile.
bool sentAgain(const ChangeListCD& row, qint32 serverId)
{
    return serverId == 0 && row.actionId != ChangeListCD::remove;
}

// The service's new objects of one kind, in the order its lists give them, with the positions
// of those that may be the copy of an addition looked up by the key of the values it was sent
// with (SentMap::key). The objects' keys are made once for each shape of the kept maps, so
// finding the copies costs about the objects and the additions, not their product.
class CopyCandidates {
public:
    CopyCandidates() = default;
    explicit CopyCandidates(QList<QVariantMap> objects)
        : objects_(std::move(objects))
    {
    }

    const QList<QVariantMap>& objects() const { return objects_; }

    // The positions of the objects that may match `sent`, in the lists' order.
    QList<qsizetype> of(const QJsonArray& sent)
    {
        const QString shape = SentMap::shape(sent);
        auto byKey = byShape_.find(shape);
        if (byKey == byShape_.end()) {
            byKey = byShape_.insert(shape, {});
            for (qsizetype i = 0; i < objects_.size(); ++i)
                (*byKey)[SentMap::key(sent, objects_.at(i))].append(i);
        }
        return byKey->value(SentMap::key(sent));
    }

private:
    QList<QVariantMap> objects_;
    QHash<QString, QHash<QString, QList<qsizetype>>> byShape_;
};

} // namespace

StoreStatus UnansweredAdditions::keepUnclaimed(ChangeLogUpload& log, const AddedObjects& added,
                                               const QSet<QString>& taken, const QSet<qint32>& objectTypeIds)
{
    QHash<qint32, QList<QPair<qint32, QString>>> reads;
    for (const qint32 type : objectTypeIds) {
        LW_TRY_ASSIGN(objects, unclaimed(log, *uploadKind(type), added, taken));
        for (const QVariantMap& object : objects)
            reads[type].append(
                {WireFormat::int32(object.value(QStringLiteral("id"))), SettlingRead::objectText(object)});
    }
    const qint64 userId = manager_.userID();
    return manager_.saveOrUndo(manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        for (auto read = reads.cbegin(); read != reads.cend(); ++read)
            LW_TRY(SettlingReads::keep(c, userId, read.key(), read.value()));
        return {};
    }));
}

StoreStatus UnansweredAdditions::settle(const AddedObjects& added)
{
    ChangeLogUpload log(manager_);
    LW_TRY_ASSIGN(rows, log.sentAdditions());
    if (rows.empty())
        return {};
    std::lock_guard editLock(globalEditLock());
    // Each kind's new objects are read once, however many additions they are compared with.
    QHash<QString, CopyCandidates> addedOf;
    const auto candidatesOf = [&](const QString& key) -> CopyCandidates& {
        auto candidates = addedOf.find(key);
        if (candidates == addedOf.end())
            candidates = addedOf.insert(key, CopyCandidates(added(key)));
        return *candidates;
    };
    const AddedObjects objectsOf = [&](const QString& key) { return candidatesOf(key).objects(); };
    // Each addition's copy first, so that what is left of a kind for the additions sent again is
    // known before any of them is written.
    QSet<QString> taken; // each of the service's objects is the copy of one addition at most
    // The first of the service's objects the addition's copy may be that `usable` lets it take.
    const auto firstCopy = [&](const QJsonArray& sent, const UploadKind& kind,
                               const std::function<bool(const QString&)>& usable) -> StoreResult<QString> {
        CopyCandidates& candidates = candidatesOf(QLatin1String(kind.key));
        for (const qsizetype candidate : candidates.of(sent)) {
            const QVariantMap& object = candidates.objects().at(candidate);
            const QString id = object.value(QStringLiteral("id")).toString();
            if (!usable(id) || !SentMap::matches(sent, object))
                continue;
            LW_TRY_ASSIGN(stored, kind.stored(log, id));
            if (!stored)
                return id;
        }
        return QString();
    };
    std::vector<QJsonArray> sent(rows.size());
    // Additions sent with the same values (equal objects) can take each other's copies.
    QHash<QString, std::vector<std::size_t>> equal;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const UploadKind* kind = uploadKind(rows[i].objectTypeId);
        if (!kind || !rows[i].objectId)
            continue;
        sent[i] = SentMap::items(rows[i].sentAddition);
        equal[QLatin1String(kind->key) + SentMap::shape(sent[i]) + SentMap::key(sent[i])].push_back(i);
    }
    // Where the service holds fewer copies of such additions than there are of them (another
    // member changed one), no copy can be told to be whose: all of them go out again, and the
    // service, which answers an addition it holds with that object's id, decides.
    std::vector<bool> undecided(rows.size(), false);
    for (const std::vector<std::size_t>& twins : std::as_const(equal)) {
        if (twins.size() < 2)
            continue;
        const UploadKind& kind = *uploadKind(rows[twins.front()].objectTypeId);
        QSet<QString> distinct; // a copy for each twin so far
        for (std::size_t twin = 0; twin < twins.size(); ++twin) {
            LW_TRY_ASSIGN(
                copy, firstCopy(sent[twins.front()], kind, [&](const QString& id) { return !distinct.contains(id); }));
            if (copy.isEmpty()) {
                for (const std::size_t i : twins)
                    undecided[i] = true;
                break;
            }
            distinct.insert(copy);
        }
    }
    std::vector<qint32> copies;
    QSet<qint32> readTypes; // the kinds with an addition to send again
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChangeListCD& row = rows[i];
        const UploadKind* kind = uploadKind(row.objectTypeId);
        qint32 serverId = 0;
        if (kind && row.objectId && !undecided[i]) {
            LW_TRY_ASSIGN(copy, firstCopy(sent[i], *kind, [&](const QString& id) { return !taken.contains(id); }));
            if (!copy.isEmpty())
                taken.insert(copy);
            serverId = WireFormat::int32(copy);
        }
        copies.push_back(serverId);
        if (kind && row.objectId && sentAgain(row, serverId))
            readTypes.insert(row.objectTypeId);
    }
    // What is left of those kinds is kept once for all their additions, before any is marked as
    // sent again.
    LW_TRY(keepUnclaimed(log, objectsOf, taken, readTypes));
    // Whether the service has a new object of the kind that no addition was recognised in and
    // the store does not hold: one another member changed after it arrived may be there.
    QHash<qint32, bool> unrecognised;
    const auto anyUnrecognised = [&](const UploadKind& kind) -> StoreResult<bool> {
        if (!unrecognised.contains(kind.type)) {
            LW_TRY_ASSIGN(left, unclaimed(log, kind, objectsOf, taken));
            unrecognised.insert(kind.type, !left.isEmpty());
        }
        return unrecognised.value(kind.type);
    };
    ResentAdditions resent(manager_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const UploadKind* kind = uploadKind(rows[i].objectTypeId);
        if (!kind || !rows[i].objectId)
            continue;
        const qint32 serverId = copies[i];
        IdReplacement ids(manager_);
        LW_TRY(manager_.saveTogether([&]() -> StoreStatus {
            // The row is read again in the save that settles it: an edit made since it was first
            // read (the person keeps using the screens) is settled with it, never written over.
            LW_TRY_ASSIGN(now, log.rowNow(rows[i]));
            if (!now)
                return {};
            ChangeListCD row = *now;
            if (serverId == 0 && row.actionId == ChangeListCD::remove) {
                // The deletion is never dropped on a guess: while the service may hold the
                // addition, it goes out again for the service's id and the deletion follows (the
                // row stays).
                LW_TRY_ASSIGN(mayBeHeld, anyUnrecognised(*kind));
                if (mayBeHeld)
                    return {};
            }
            if (sentAgain(row, serverId)) {
                const SettlingRead read{row.actionId == ChangeListCD::change, {}, {}};
                row.settlingRead = SettlingRead::fromText(row.settlingRead).readAgain(read).text();
            }
            LW_TRY_ASSIGN(undone, resent.undoneBy(row, serverId));
            const QVariantList answer{QVariantMap{{QStringLiteral("client_id"), QString::number(*row.objectId)},
                                                  {QStringLiteral("server_id"), QString::number(serverId)}}};
            LW_TRY(log.settleSentAddition(row, serverId, [&] { return (ids.*kind->replace)(answer); }));
            return undone ? resent.keep({*undone}) : StoreStatus();
        }));
    }
    // The reads of kinds whose additions were all recognised now are not needed any more.
    const qint64 userId = manager_.userID();
    return manager_.saveOrUndo(
        manager_.perform([&](SqliteConnection& c) { return SettlingReads::forgetUnused(c, userId); }));
}
