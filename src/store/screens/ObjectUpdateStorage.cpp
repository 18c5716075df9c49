/*
 * Screen writes for currencies, debt places, purchases, purchase groups and SMS history items.
 * Each runs its change through `write<T>` on the storage's connection, and a public write called
 * inside another becomes a savepoint of the outer one. New objects take their id from
 * `nextClientId` inside the same write. Most creations, edits and removals add a row through
 * `logChange`, stamped with the current time and user, though some writes (check-offs, unhiding,
 * group opening) add none. Purchases are always looked up afresh through `purchaseNow`, which
 * follows an id that synchronisation replaced. `withPurchase` decides whether a purchase that is
 * gone is skipped or refused.
 */
#include "store/screens/ObjectUpdateStorage.h"

#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/ReplacedIds.h"
#include "store/entities/CurrentAccount.h"
#include "store/entities/EntityTable.h"
#include "store/entities/FormEdit.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/StoreTry.h"

namespace {

// The words stored in the change-log rows of purchases and of places.
const QString purchaseWord = QStringLiteral("accum");
const QString placeWord = QStringLiteral("repository");

StoreStatus logChange(SqliteConnection& db, qint32 objectId, qint32 action, qint32 objectType, const QString& word)
{
    // Every row takes `Clock::shared().now()` and `currentUserId()` at the moment it is written.
    return ChangeLogWriter::write(db, {objectId, action, objectType, word, Clock::shared().now(), currentUserId()});
}

StoreError missing(const QString& what)
{
    return StoreError{StoreError::missingObject, QStringLiteral("%1 is not in the store").arg(what)};
}

// The current family's place type (ObjectType 2); nothing when the family or the type is missing.
StoreResult<std::optional<ObjectType>> currentPlaceType(SqliteConnection& db)
{
    // A failed family read is an error, but a store without a current family answers nothing.
    auto family = CurrentAccount::family(db);
    if (!family)
        return family.error();
    if (!family.value())
        return std::optional<ObjectType>();
    // The lowest-keyed type of the family whose moId is `ObjectType::repository`.
    return EntityTable<ObjectType>::first(db, "WHERE \"family\" = ?1 AND \"moId\" = ?2 ORDER BY \"pk\" LIMIT 1",
                                          {family.value()->pk, qint32(ObjectType::repository)});
}

// The internal key of the currency the map's "sum_currency_id" names; nothing when it names none.
StoreResult<RowRef> currencyOf(SqliteConnection& db, const QVariantMap& purchase)
{
    // An id that names no currency gives an empty reference, so a purchase assigned it ends with
    // no currency.
    const qint32 id = WireFormat::int32(purchase.value(QStringLiteral("sum_currency_id")));
    auto currency = EntityTable<Currency>::byMoId(db, id);
    if (!currency)
        return currency.error();
    return currency.value() ? RowRef(currency.value()->pk) : std::nullopt;
}

// The purchase the screen knows as `purchaseId`, also when a synchronisation gave it the service's
// id since the screen read it; none when it is gone.
StoreResult<std::optional<Purchase>> purchaseNow(SqliteConnection& db, qint32 purchaseId)
{
    // The id as the screen knows it is tried first.
    LW_TRY_ASSIGN(purchase, EntityTable<Purchase>::byMoId(db, purchaseId));
    if (purchase)
        return purchase;
    // Only when that finds nothing does the lookup go through `ReplacedIds` for the store at
    // `db.path()`. With no replacement, the empty answer from the first lookup is returned.
    const std::optional<qint32> replaced = ReplacedIds::replacement(db.path(), ChangeListCD::purchase, purchaseId);
    if (!replaced)
        return purchase;
    // The replacement id may itself name no purchase any more; that is answered as nothing.
    return EntityTable<Purchase>::byMoId(db, *replaced);
}

// What a write does when the purchase it names is no longer there.
enum class WhenGone {
    // Nothing: checking off or removing what is gone leaves nothing undone.
    skip,
    // Refused: an edit of a purchase deleted meanwhile (another member's deletion received while
    // the screen showed it) would otherwise be reported saved with nothing kept.
    refuse,
};

// Runs `change` on the purchase with that id.
StoreStatus withPurchase(SqliteConnection& db, qint32 purchaseId, const std::function<StoreStatus(Purchase&)>& change,
                         WhenGone whenGone = WhenGone::skip)
{
    auto purchase = purchaseNow(db, purchaseId);
    if (!purchase)
        return purchase.error();
    // A gone purchase never reaches `change`. `skip` reports success with nothing written, while
    // `refuse` fails with `missingObject`.
    if (!purchase.value()) {
        if (whenGone == WhenGone::refuse)
            return missing(QStringLiteral("The purchase %1").arg(purchaseId));
        return {};
    }
    return change(*purchase.value());
}

// Removes the purchase with its delete row.
StoreStatus removeLogged(SqliteConnection& db, const Purchase& purchase)
{
    // The remove row is written first, using the moId of the purchase as it is read now.
    LW_TRY(logChange(db, purchase.moId, ChangeListCD::remove, ChangeListCD::purchase, purchaseWord));
    return EntityTable<Purchase>::remove(db, purchase.pk);
}

} // namespace

// --- Currencies -------------------------------------------------------------------------------

StoreResult<ManagedObjectID> ObjectUpdateStorage::createNewCurrency()
{
    return write<ManagedObjectID>(StoreEvents::places, [&](SqliteConnection& db) -> StoreResult<ManagedObjectID> {
        // A user with no family, or no current user at all, fails with `missingObject` before any
        // id is taken.
        auto user = CurrentAccount::user(db);
        if (!user)
            return user.error();
        if (!user.value() || !user.value()->family)
            return missing(QStringLiteral("The current user's family"));
        auto id = nextClientId();
        if (!id)
            return id.error();
        Currency currency;
        currency.moId = qint32(id.value());
        // A new currency starts with an empty code, a course of 1.0 and no name. `renameCurrency`
        // gives it the name.
        currency.code = QLatin1String("");
        currency.course = 1.0;
        currency.family = user.value()->family;
        if (auto inserted = EntityTable<Currency>::insert(db, currency); !inserted)
            return inserted.error();
        if (auto logged =
                logChange(db, currency.moId, ChangeListCD::add, ChangeListCD::currency, QStringLiteral("currency"));
            !logged)
            return logged.error();
        // The returned ID carries `currency.pk` as it stands after the insert.
        return ManagedObjectID{QStringLiteral("Currency"), currency.pk};
    });
}

StoreStatus ObjectUpdateStorage::setNameForCurrency(const QString& name, const ManagedObjectID& currency)
{
    return write<void>(StoreEvents::places, [&](SqliteConnection& db) -> StoreStatus {
        auto row = EntityTable<Currency>::byKey(db, currency.pk);
        if (!row)
            return row.error();
        // A key that names no row, or an ID of another entity, is a quiet no-op. Note that the row
        // is read before the entity name is checked.
        if (!row.value() || currency.entityName != QLatin1String("Currency"))
            return {};
        row.value()->name = name;
        // No change-log row is written here; `renameCurrency` adds one.
        return EntityTable<Currency>::update(db, *row.value());
    });
}

StoreResult<ManagedObjectID> ObjectUpdateStorage::addCurrencyWithName(const QString& name)
{
    return write<ManagedObjectID>(StoreEvents::places, [&](SqliteConnection&) -> StoreResult<ManagedObjectID> {
        // Both inner calls run as savepoints of this write. The new currency gets an add row from
        // `createNewCurrency` and a change row from `renameCurrency`.
        LW_TRY_ASSIGN(created, createNewCurrency());
        LW_TRY(renameCurrency(created, name));
        return created;
    });
}

StoreStatus ObjectUpdateStorage::renameCurrency(const ManagedObjectID& currency, const QString& name)
{
    return write<void>(StoreEvents::places, [&](SqliteConnection& db) -> StoreStatus {
        LW_TRY(setNameForCurrency(name, currency));
        // The row is read again after the rename so its moId can be logged. A key of no currency
        // fails the whole write here, even though `setNameForCurrency` let it pass.
        auto row = EntityTable<Currency>::byKey(db, currency.pk);
        if (!row)
            return row.error();
        if (!row.value())
            return missing(QStringLiteral("The renamed currency"));
        return logChange(db, row.value()->moId, ChangeListCD::change, ChangeListCD::currency,
                         QStringLiteral("currency"));
    });
}

StoreResult<bool> ObjectUpdateStorage::removeCurrencyWithoutRecords(const ManagedObjectID& currency)
{
    return write<bool>(StoreEvents::places, [&](SqliteConnection& db) -> StoreResult<bool> {
        auto row = EntityTable<Currency>::byKey(db, currency.pk);
        if (!row)
            return row.error();
        // A currency already gone counts as removed. A currency that is still used answers false
        // and leaves every row as it was.
        if (!row.value())
            return true;
        auto used = currencyHasRecords(db, *row.value());
        if (!used)
            return used.error();
        if (used.value())
            return false;
        // The remove row is logged with the moId before the row is deleted.
        LW_TRY(
            logChange(db, row.value()->moId, ChangeListCD::remove, ChangeListCD::currency, QStringLiteral("currency")));
        LW_TRY(EntityTable<Currency>::remove(db, currency.pk));
        return true;
    });
}

StoreResult<bool> ObjectUpdateStorage::currencyHasRecords(SqliteConnection& db, const Currency& currency)
{
    // A record whose currency waits to be linked still names it by id.
    auto record = EntityTable<Record>::first(
        db, "WHERE \"currency\" = ?1 OR (\"currency\" IS NULL AND \"currencyID\" = ?2) LIMIT 1",
        {currency.pk, currency.moId});
    // `LIMIT 1` is enough because only whether a record exists matters, not how many.
    if (!record)
        return record.error();
    return record.value().has_value();
}

// --- Places -----------------------------------------------------------------------------------

StoreResult<qint32> ObjectUpdateStorage::addDebitorWithName(const QString& name)
{
    return write<qint32>(StoreEvents::places, [&](SqliteConnection& db) -> StoreResult<qint32> {
        // Without the family's place type no place can be made, and the write fails with
        // `missingObject`.
        auto type = currentPlaceType(db);
        if (!type)
            return type.error();
        if (!type.value())
            return missing(QStringLiteral("The current family's place type"));
        auto id = nextClientId();
        if (!id)
            return id.error();
        MyObject place;
        place.name = name;
        place.moId = qint32(id.value());
        // The sort takes the same number as the new id, just as a new purchase's priority does.
        place.sort = place.moId;
        // `isForDuty` marks the place as a debt place, and `debtPlaceForNameLogged` later checks
        // that flag.
        place.isForDuty = true;
        place.objectType = type.value()->pk;
        if (auto inserted = EntityTable<MyObject>::insert(db, place); !inserted)
            return inserted.error();
        // No change-log row is written here; `debtPlaceForNameLogged` writes the add row.
        return place.moId;
    });
}

StoreResult<std::optional<qint32>> ObjectUpdateStorage::getDebitorForName(const QString& name)
{
    std::optional<StoreResult<std::optional<qint32>>> result;
    // This is a read, so it runs through `dispatchBlock` rather than `write`. Every path emplaces
    // `result`, so the move at the end always finds a value.
    dispatchBlock([&] {
        auto db = connection();
        if (!db) {
            result.emplace(db.error());
            return;
        }
        auto type = currentPlaceType(*db.value());
        if (!type || !type.value()) {
            result.emplace(type ? StoreResult<std::optional<qint32>>(std::nullopt) : type.error());
            return;
        }
        // Every place of the type is fetched and compared in memory rather than in SQL.
        auto places =
            EntityTable<MyObject>::select(*db.value(), "WHERE \"objectType\" = ?1 ORDER BY \"pk\"", {type.value()->pk});
        if (!places) {
            result.emplace(places.error());
            return;
        }
        // Names match regardless of case, for example "cash" matches "CASH". Among several
        // matches, the lowest key wins.
        const QString wanted = name.toLower();
        std::optional<qint32> found;
        for (const MyObject& place : places.value()) {
            if (place.name.toLower() == wanted) {
                found = place.moId;
                break;
            }
        }
        result.emplace(found);
    });
    return std::move(*result);
}

StoreStatus ObjectUpdateStorage::setNonHiddenRepository(qint32 placeId)
{
    return write<void>(StoreEvents::places, [&](SqliteConnection& db) -> StoreStatus {
        auto place = EntityTable<MyObject>::byMoId(db, placeId);
        if (!place)
            return place.error();
        // An id that names no place leaves everything as it was.
        if (!place.value())
            return {};
        place.value()->isHidden = false;
        return EntityTable<MyObject>::update(db, *place.value());
    });
}

StoreResult<std::optional<qint32>> ObjectUpdateStorage::debtPlaceForNameLogged(const QString& name)
{
    // An empty name answers nothing and opens no write.
    if (name.isEmpty())
        return std::optional<qint32>();
    using Found = std::optional<qint32>;
    return write<Found>(StoreEvents::places, [&](SqliteConnection& db) -> StoreResult<Found> {
        // This is called from inside the write; `dispatchBlock` runs it inline because the call is
        // already on the queue.
        auto named = getDebitorForName(name);
        if (!named)
            return named.error();
        // A name with no place creates a debt place and logs its add row in the same write.
        if (!named.value()) {
            auto added = addDebitorWithName(name);
            if (!added)
                return added.error();
            if (auto logged = logChange(db, added.value(), ChangeListCD::add, ChangeListCD::place, placeWord); !logged)
                return logged.error();
            return std::optional<qint32>(added.value());
        }
        auto place = EntityTable<MyObject>::byMoId(db, *named.value());
        if (!place)
            return place.error();
        // A loan to one's own card or wallet would move money between two ordinary places.
        if (!place.value() || !place.value()->isForDuty)
            return std::optional<qint32>();
        // A debt place found by name is shown again (`isHidden` cleared) and logged as changed.
        if (auto shown = setNonHiddenRepository(*named.value()); !shown)
            return shown.error();
        if (auto logged = logChange(db, *named.value(), ChangeListCD::change, ChangeListCD::place, placeWord); !logged)
            return logged.error();
        return named.value();
    });
}

// --- Purchases --------------------------------------------------------------------------------

StoreStatus ObjectUpdateStorage::addNewPurchaseByDictionary(const QVariantMap& map)
{
    // A map with no group answers success and opens no write.
    if (!map.contains(QStringLiteral("group_id")))
        return {};
    return write<void>(StoreEvents::shopping, [&](SqliteConnection& db) -> StoreStatus {
        // The group is looked up before anything is made, so a missing group leaves no trace.
        auto group = EntityTable<PurchaseGroup>::byMoId(db, WireFormat::int32(map.value(QStringLiteral("group_id"))));
        if (!group)
            return group.error();
        if (!group.value())
            return {};
        auto id = nextClientId();
        if (!id)
            return id.error();
        Purchase purchase;
        purchase.moId = qint32(id.value());
        purchase.group = group.value()->pk;
        // The currency is set only when the map names one. `updateDataFromDictionary` then applies
        // the rest of the map, and the priority set after it overrides whatever the map held.
        if (map.contains(QStringLiteral("sum_currency_id"))) {
            auto currency = currencyOf(db, map);
            if (!currency)
                return currency.error();
            purchase.currency = currency.value();
        }
        purchase.updateDataFromDictionary(map);
        purchase.priority = purchase.moId; // a new purchase goes last, whatever the map says
        purchase.created = Clock::shared().now();
        purchase.isFamily = true;
        if (auto inserted = EntityTable<Purchase>::insert(db, purchase); !inserted)
            return inserted;
        return logChange(db, purchase.moId, ChangeListCD::add, ChangeListCD::purchase, purchaseWord);
    });
}

StoreStatus ObjectUpdateStorage::updatePurchaseByDictionary(const QVariantMap& read, const QVariantMap& saved)
{
    // The changes are worked out outside the write, from the two maps. Only they are merged into
    // the purchase as the store holds it when the write runs.
    const QVariantMap changed = FormEdit::changed(read, saved);
    return write<void>(StoreEvents::shopping, [&](SqliteConnection& db) {
        return withPurchase(
            db, WireFormat::int32(saved.value(QStringLiteral("id"))),
            [&](Purchase& purchase) {
                if (changed.contains(QStringLiteral("sum_currency_id"))) {
                    auto currency = currencyOf(db, changed);
                    if (!currency)
                        return StoreStatus(currency.error());
                    purchase.currency = currency.value();
                }
                // The stored purchase is turned into a dictionary, the changed keys overwrite it,
                // and the result is read back into the purchase.
                QVariantMap now = purchase.getDictionaryFromPurchase(nullptr, nullptr, nullptr);
                now.insert(changed);
                purchase.updateDataFromDictionary(now);
                if (auto updated = EntityTable<Purchase>::update(db, purchase); !updated)
                    return updated;
                return logChange(db, purchase.moId, ChangeListCD::change, ChangeListCD::purchase, purchaseWord);
            },
            WhenGone::refuse);
    });
}

StoreStatus ObjectUpdateStorage::removePurchase(const Purchase& shown)
{
    return removePurchases({shown});
}

StoreStatus ObjectUpdateStorage::setForPurchaseIsBuying(qint32 purchaseId, bool isBuying)
{
    return setForPurchasesIsBuying({purchaseId}, isBuying);
}

StoreStatus ObjectUpdateStorage::setPriorityForPurchase(qint32 priority, qint32 purchaseId)
{
    return setPrioritiesForPurchases({{purchaseId, priority}});
}

StoreStatus ObjectUpdateStorage::setForPurchasesIsBuying(const std::vector<qint32>& purchaseIds, bool isBuying)
{
    return write<void>(StoreEvents::shopping, [&](SqliteConnection& db) -> StoreStatus {
        for (const qint32 id : purchaseIds) {
            // Checking a purchase off writes no change-log row, and a purchase that is gone is
            // skipped.
            LW_TRY(withPurchase(db, id, [&](Purchase& purchase) {
                purchase.isBuying = isBuying;
                return EntityTable<Purchase>::update(db, purchase);
            }));
        }
        return {};
    });
}

StoreStatus ObjectUpdateStorage::removePurchases(const std::vector<Purchase>& shown)
{
    return write<void>(StoreEvents::shopping, [&](SqliteConnection& db) -> StoreStatus {
        for (const Purchase& asShown : shown) {
            LW_TRY(withPurchase(db, asShown.moId, [&](Purchase& purchase) -> StoreStatus {
                // A purchase that no longer shows as the screen showed it is left in place,
                // without an error.
                if (!purchase.showsAs(asShown))
                    return {};
                return removeLogged(db, purchase);
            }));
        }
        return {};
    });
}

StoreStatus ObjectUpdateStorage::setPrioritiesForPurchases(const std::vector<PurchasePriority>& priorities)
{
    return write<void>(StoreEvents::shopping, [&](SqliteConnection& db) -> StoreStatus {
        for (const PurchasePriority& change : priorities) {
            // Under `refuse`, one gone purchase fails the whole batch, including the priorities
            // already set in it.
            LW_TRY(withPurchase(
                db, change.purchaseId,
                [&](Purchase& purchase) {
                    purchase.priority = change.priority;
                    if (auto updated = EntityTable<Purchase>::update(db, purchase); !updated)
                        return updated;
                    return logChange(db, purchase.moId, ChangeListCD::change, ChangeListCD::purchase, purchaseWord);
                },
                WhenGone::refuse));
        }
        return {};
    });
}

StoreResult<qint64> ObjectUpdateStorage::addNewRecordLoggedRemovingPurchase(const RecordObject& object,
                                                                            const QString& typeChanged,
                                                                            qint32 purchaseId)
{
    // The two writes run inside this one as savepoints: either both are kept or neither.
    return write<qint64>(recordWrite | StoreEvents::shopping, [&](SqliteConnection& db) -> StoreResult<qint64> {
        // The record is added first. A purchase that is gone afterwards is skipped, and the record
        // is kept.
        auto added = addNewRecordLogged(object, typeChanged);
        if (!added)
            return added;
        // This removal uses the id as given, with no check of how the screen showed the purchase.
        if (auto removed = withPurchase(db, purchaseId, [&](Purchase& bought) { return removeLogged(db, bought); });
            !removed)
            return removed.error();
        return added;
    });
}

StoreStatus ObjectUpdateStorage::setForPurchaseGroupIsOpen(qint32 groupId, bool isOpen)
{
    return write<void>(StoreEvents::shopping, [&](SqliteConnection& db) -> StoreStatus {
        // The group is looked up first: an id that is not there leaves every group as it was.
        auto group = EntityTable<PurchaseGroup>::byMoId(db, groupId);
        if (!group)
            return group.error();
        if (!group.value())
            return {};
        // Opening a group first closes every group of the current family, then opens this one.
        if (isOpen) {
            auto family = CurrentAccount::family(db);
            if (!family)
                return family.error();
            auto close = db.cached(QStringLiteral("UPDATE \"PurchaseGroup\" SET \"isOpen\" = 0 WHERE \"family\" = ?1"));
            if (!close)
                return close.error();
            if (auto closed = close.value()->bind(1, family.value() ? family.value()->pk : qint64(0)).run(); !closed)
                return closed;
        }
        group.value()->isOpen = isOpen;
        return EntityTable<PurchaseGroup>::update(db, *group.value());
    });
}

// --- SMS history and ids ----------------------------------------------------------------------

StoreStatus ObjectUpdateStorage::removeSmsHistory(const ManagedObjectID& item)
{
    // Any other entity is refused before a write is opened.
    if (item.entityName != QLatin1String("SmsHistory"))
        return StoreError{StoreError::unknownEntity,
                          QStringLiteral("%1 is not an SMS history item").arg(item.entityName)};
    // `deleteManagedObject` runs its own write, which becomes a savepoint of this one.
    return write<void>(StoreEvents::smsItems, [&](SqliteConnection&) { return deleteManagedObject(item); });
}

qint32 ObjectUpdateStorage::getObjectIdByManagedObjectId(const ManagedObjectID& object)
{
    // The answer stays 0 for a row that is gone or for any failure. A moId is cut to 32 bits.
    qint32 id = 0;
    dispatchBlock([&] {
        auto moId = moIdOfObject(object);
        if (moId && moId.value())
            id = qint32(*moId.value());
    });
    return id;
}
