/*
 * Main-thread reads for the screens and a thin layer of writes. Every read goes through read(),
 * which asserts the main thread and runs a body on the connection opened in the constructor; it
 * answers nothing when that connection failed. listForFamily adds the lookup of the current family
 * and turns a failed query into an empty list, so callers see nothing for a missing connection,
 * user or family, and an empty vector for no rows or a failed query. Writes go to the
 * SyncCoreDataStorage held in writer_. Creating a currency re-reads the new row here, and the
 * renaming and debtor methods also touch the caller's values or the name.
 */
#include "store/screens/UICoreDataStorage.h"

#include "foundation/GlobalState.h"
#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"
#include "store/common/BaseCoreDataManage.h"
#include "store/entities/CurrentAccount.h"
#include "store/entities/EntityTable.h"
#include "store/entities/ObjectType.h"
#include "store/entities/PurchaseGroup.h"
#include "store/screens/RangeReads.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/sqlite/StoreLog.h"
#include "store/sqlite/StoreTry.h"

#include <algorithm>

namespace {

// A failed list read counts as an empty list.
template <class T> std::vector<T> orEmpty(StoreResult<std::vector<T>> rows)
{
    // The error is only logged, so callers cannot tell a failed read from a read with no rows.
    if (!rows) {
        qCWarning(lwStore) << "Screen read failed:" << rows.error().code << rows.error().message;
        return {};
    }
    return std::move(rows).value();
}

// The family's object type with that id; nothing when it has none.
std::optional<ObjectType> typeOfFamily(SqliteConnection& db, const RowRef& family, qint32 typeId)
{
    // An empty family reference binds 0; among several matches the lowest pk wins.
    auto type = EntityTable<ObjectType>::first(db, "WHERE \"family\" = ?1 AND \"moId\" = ?2 ORDER BY \"pk\" LIMIT 1",
                                               {family.value_or(0), typeId});
    // A failed read and a missing row both answer nothing.
    return type ? std::move(type).value() : std::nullopt;
}

std::optional<Family> currentFamily(SqliteConnection& db)
{
    // As in currentUser, a read error is folded into "no current family".
    auto family = CurrentAccount::family(db);
    return family ? std::move(family).value() : std::nullopt;
}

std::optional<User> currentUser(SqliteConnection& db)
{
    auto user = CurrentAccount::user(db);
    return user ? std::move(user).value() : std::nullopt;
}

// How many purchases the group holds (0 when the count cannot be read).
qint64 purchaseCount(SqliteConnection& db, qint64 groupPk)
{
    auto statement = db.cached(QStringLiteral("SELECT count(*) FROM \"Purchase\" WHERE \"group\" = ?1"));
    if (!statement)
        return 0;
    SqliteStatement& count = *statement.value();
    count.bind(1, groupPk);
    auto row = count.step();
    // A failed step and a missing row both count as 0; the reset still runs so the cached
    // statement can be bound again for the next group.
    const qint64 purchases = row && row.value() ? count.int64At(0) : 0;
    count.reset();
    return purchases;
}

// The two names getDefaultCategory prefers, one per language.
const QString noCategoryRu = QStringLiteral("Без категории");
const QString noCategoryEn = QStringLiteral("No category");

} // namespace

// The writer handed in is the shared one, so screen writes go through the same serial queue as
// sync writes.
UICoreDataStorage& UICoreDataStorage::sharedUICDStorage()
{
    // Made once, thread-safely, and never released: screens may read until the process ends.
    static UICoreDataStorage* const shared =
        new UICoreDataStorage(BaseCoreDataManage::defaultStoreDirectory(), SyncCoreDataStorage::sharedSyncCoreData());
    return *shared;
}

UICoreDataStorage::UICoreDataStorage(QString storeDirectory, SyncCoreDataStorage& writer)
    : BaseCoreDataStorage(std::move(storeDirectory), nullptr)
    , writer_(writer)
{
    // Opened now; a failure is kept and answered to every later read.
    (void)connection();
}

template <class T>
std::optional<T> UICoreDataStorage::read(const std::function<std::optional<T>(SqliteConnection&)>& body)
{
    // Q_ASSERT_X checks only in debug builds; in a release build a read off the main thread goes
    // ahead.
    Q_ASSERT_X(MainQueue::isCurrent(), "UICoreDataStorage", "read off the main thread");
    auto opened = connection();
    if (!opened)
        return std::nullopt;
    // The body's own optional decides the answer, so a body can turn "not found" into nothing or
    // into an empty value.
    return body(*opened.value());
}

template <class T>
std::optional<std::vector<T>>
UICoreDataStorage::listForFamily(const std::function<StoreResult<std::vector<T>>(SqliteConnection&, qint64)>& rows)
{
    // No current family answers nothing, while a failed query answers an empty list through
    // orEmpty.
    return read<std::vector<T>>([&](SqliteConnection& db) -> std::optional<std::vector<T>> {
        const auto family = currentFamily(db);
        if (!family)
            return std::nullopt;
        return orEmpty(rows(db, family->pk));
    });
}

// --- User and currencies ----------------------------------------------------------------------

std::optional<QVariantMap> UICoreDataStorage::getUserDictionary()
{
    // Nothing when the store holds no current user.
    return read<QVariantMap>([](SqliteConnection& db) -> std::optional<QVariantMap> {
        const auto user = currentUser(db);
        return user ? std::optional(user->getUserDictionary()) : std::nullopt;
    });
}

// Default currencies come first, then ascending moId, with pk as the final tiebreak so equal rows
// keep a fixed order.
SqlFilter UICoreDataStorage::getCurranciesFilter()
{
    return "WHERE \"family\" = ?1 ORDER BY \"isDefault\" DESC, \"moId\", \"pk\"";
}

std::optional<std::vector<Currency>> UICoreDataStorage::getCurrancies()
{
    return listForFamily<Currency>([](SqliteConnection& db, qint64 family) {
        return EntityTable<Currency>::select(db, getCurranciesFilter(), {family});
    });
}

std::optional<std::vector<Currency>> UICoreDataStorage::getNonHiddenCurrancies()
{
    return listForFamily<Currency>([](SqliteConnection& db, qint64 family) {
        return EntityTable<Currency>::select(
            db, "WHERE \"family\" = ?1 AND \"isHidden\" = 0 ORDER BY \"isDefault\" DESC, \"moId\", \"pk\"", {family});
    });
}

std::optional<Currency> UICoreDataStorage::getDefaultCurrency()
{
    const auto visible = getNonHiddenCurrancies();
    // The list starts with the default currencies, so its first is the answer either way.
    if (!visible || visible->empty())
        return std::nullopt;
    // A hidden default currency is filtered out, so the answer is then the visible currency with
    // the lowest moId.
    return visible->front();
}

// --- Places, sources, categories, tags ------------------------------------------------------

SqlFilter UICoreDataStorage::getPredicateForHidenAndDuty(bool includeHidden, bool includeDuty)
{
    // Each flag removes one condition: (true, false) returns hidden places but no debt places,
    // (false, true) returns debt places but no hidden ones, and (false, false) returns only
    // visible non-debt places.
    if (includeHidden && includeDuty)
        return "WHERE \"objectType\" = ?1 ORDER BY \"sort\", \"pk\"";
    if (includeHidden)
        return "WHERE \"objectType\" = ?1 AND \"isForDuty\" = 0 ORDER BY \"sort\", \"pk\"";
    if (includeDuty)
        return "WHERE \"objectType\" = ?1 AND \"isHidden\" = 0 ORDER BY \"sort\", \"pk\"";
    return "WHERE \"objectType\" = ?1 AND \"isHidden\" = 0 AND \"isForDuty\" = 0 ORDER BY \"sort\", \"pk\"";
}

// ?1 is bound to the type's row pk, not to typeId. A missing current user answers nothing, while a
// family without that type answers an empty list.
std::optional<std::vector<MyObject>> UICoreDataStorage::objectsOfType(qint32 typeId, bool includeHidden,
                                                                      bool includeDuty)
{
    return read<std::vector<MyObject>>([&](SqliteConnection& db) -> std::optional<std::vector<MyObject>> {
        const auto user = currentUser(db);
        if (!user)
            return std::nullopt;
        const auto type = typeOfFamily(db, user->family, typeId);
        if (!type)
            return std::vector<MyObject>();
        return orEmpty(
            EntityTable<MyObject>::select(db, getPredicateForHidenAndDuty(includeHidden, includeDuty), {type->pk}));
    });
}

std::optional<std::vector<MyObject>> UICoreDataStorage::getAllRepositoriesWithHidenWithDuty(bool includeHidden,
                                                                                            bool includeDuty)
{
    auto places = objectsOfType(ObjectType::repository, includeHidden, includeDuty);
    if (!places)
        return places;
    // The id is narrowed to qint32 and widened again, so only its 32-bit value takes part in the
    // match with nuid.
    const qint64 owner = qint32(currentUserId());
    const auto own = [owner](const MyObject& place) { return place.nuid == owner; };
    // The rotate moves the single own place to the front and keeps the rest in order, for example
    // A, B, own, C becomes own, A, B, C; with zero or two matches nothing moves.
    if (std::count_if(places->begin(), places->end(), own) == 1) {
        const auto first = std::find_if(places->begin(), places->end(), own);
        std::rotate(places->begin(), first, first + 1);
    }
    return places;
}

std::optional<std::vector<MyObject>> UICoreDataStorage::getSourceTreeWithHidenWithDuty(bool includeHidden,
                                                                                       bool includeDuty)
{
    return objectsOfType(ObjectType::source, includeHidden, includeDuty);
}

std::optional<std::vector<MyObject>> UICoreDataStorage::getCategoriesTreeWithHidenWithDuty(bool includeHidden,
                                                                                           bool includeDuty)
{
    return objectsOfType(ObjectType::category, includeHidden, includeDuty);
}

std::optional<MyObject> UICoreDataStorage::getDefaultWallet()
{
    // The own place is looked up by nuid across all places, with no family or type condition, and
    // the lowest pk wins.
    const auto own = read<MyObject>([](SqliteConnection& db) -> std::optional<MyObject> {
        auto place = EntityTable<MyObject>::first(db, "WHERE \"nuid\" = ?1 ORDER BY \"pk\" LIMIT 1",
                                                  {qint64(qint32(currentUserId()))});
        return place ? std::move(place).value() : std::nullopt;
    });
    // A visible own place is answered even when it is a debt place; otherwise the answer is the
    // first visible non-debt place in sort order.
    if (own && !own->isHidden)
        return own;
    const auto visible = getAllRepositoriesWithHidenWithDuty(false, false);
    if (!visible || visible->empty())
        return std::nullopt;
    return visible->front();
}

std::optional<MyObject> UICoreDataStorage::getDefaultCategory()
{
    // Hidden categories are left out, but debt categories are kept.
    const auto visible = getCategoriesTreeWithHidenWithDuty(false, true); // sorted by `sort`
    if (!visible || visible->empty())
        return std::nullopt;
    // The first category in sort order whose name is either no-category name wins; without one,
    // the first category is answered.
    const auto named = std::find_if(visible->begin(), visible->end(), [](const MyObject& category) {
        return category.name == noCategoryRu || category.name == noCategoryEn;
    });
    return named != visible->end() ? *named : visible->front();
}

std::optional<std::vector<Tags>> UICoreDataStorage::getAllTagsWithHidden(bool includeHidden)
{
    return listForFamily<Tags>([&](SqliteConnection& db, qint64 family) {
        return EntityTable<Tags>::select(db,
                                         includeHidden ? SqlFilter("WHERE \"family\" = ?1 ORDER BY \"sort\", \"pk\"")
                                                       : SqlFilter("WHERE \"family\" = ?1 AND \"isHidden\" = 0"
                                                                   " ORDER BY \"sort\", \"pk\""),
                                         {family});
    });
}

// --- Records and links of a day -----------------------------------------------------------------

DateRange UICoreDataStorage::getDateRangeForDate(const QDateTime& date)
{
    // The day is taken in local time and runs from its start to the start of the next day, so a
    // day with a clock change is still covered whole even when it is not 24 hours long.
    const QDate day = date.toLocalTime().date();
    return {day.startOfDay(Qt::LocalTime), day.addDays(1).startOfDay(Qt::LocalTime)};
}

std::optional<std::vector<Record>> UICoreDataStorage::getRecordsForDateAndOperationType(const QDateTime& date,
                                                                                        qint32 operationType)
{
    return listForFamily<Record>([&](SqliteConnection& db, qint64 family) {
        return RangeReads::records(db, family, operationType, getDateRangeForDate(date));
    });
}

std::optional<std::vector<RecordLinks>> UICoreDataStorage::getRecordLinksForDateWithType(const QDateTime& date,
                                                                                         qint32 type)
{
    return read<std::vector<RecordLinks>>([&](SqliteConnection& db) -> std::optional<std::vector<RecordLinks>> {
        const auto family = currentFamily(db);
        if (!family)
            return std::nullopt;
        // Unlike the lists, a failed link read answers nothing here rather than an empty list.
        auto links = RangeReads::links(db, family->pk, type, getDateRangeForDate(date), RangeReads::LinkEnd::excluded);
        if (!links) {
            qCWarning(lwStore) << "Day links read failed:" << links.error().code << links.error().message;
            return std::nullopt;
        }
        return std::move(links).value();
    });
}

std::vector<Record> UICoreDataStorage::refreshRecordsForLink(const RecordLinks& links)
{
    return read<std::vector<Record>>([&](SqliteConnection& db) -> std::optional<std::vector<Record>> {
               // Both ends are bound, and a missing end binds 0. The rows come back in pk order
               // rather than in record1, record2 order, and a failed connection gives an empty
               // vector.
               return orEmpty(EntityTable<Record>::select(db, "WHERE \"pk\" IN (?1, ?2) ORDER BY \"pk\"",
                                                          {links.record1.value_or(0), links.record2.value_or(0)}));
           })
        .value_or(std::vector<Record>());
}

std::optional<RecordLinks> UICoreDataStorage::getRecordLinksForRecord(qint64 recordPk)
{
    return read<RecordLinks>([&](SqliteConnection& db) -> std::optional<RecordLinks> {
        // Either end may match, and only the first row found is answered; a read error and a
        // missing link both give nothing.
        auto links =
            EntityTable<RecordLinks>::first(db, "WHERE \"record1\" = ?1 OR \"record2\" = ?1 LIMIT 1", {recordPk});
        return links ? links.value() : std::nullopt;
    });
}

// --- Purchases ------------------------------------------------------------------------------------

std::optional<std::vector<QVariantMap>> UICoreDataStorage::getPurchaseGroup()
{
    return read<std::vector<QVariantMap>>([](SqliteConnection& db) -> std::optional<std::vector<QVariantMap>> {
        const auto family = currentFamily(db);
        if (!family)
            return std::nullopt;
        // The groups shown are the family-shared ones plus the ones whose userId is the
        // process-wide current user id. Each group then costs one count query.
        const auto groups = orEmpty(EntityTable<PurchaseGroup>::select(
            db, "WHERE \"family\" = ?1 AND (\"isFamily\" = 1 OR \"userId\" = ?2) ORDER BY \"moId\", \"pk\"",
            {family->pk, currentUserId()}));
        std::vector<QVariantMap> maps;
        for (const PurchaseGroup& group : groups) {
            maps.push_back({{QStringLiteral("name"), group.name},
                            {QStringLiteral("group_id"), group.moId},
                            {QStringLiteral("isOpen"), group.isOpen},
                            {QStringLiteral("numberOfPurchases"), purchaseCount(db, group.pk)}});
        }
        return maps;
    });
}

bool UICoreDataStorage::isThereGroupWithId(qint32 groupId)
{
    // A missing family, a failed read and a missing group all answer false.
    return read<bool>([&](SqliteConnection& db) -> std::optional<bool> {
               const auto family = currentFamily(db);
               if (!family)
                   return false;
               auto group = EntityTable<PurchaseGroup>::first(db, "WHERE \"family\" = ?1 AND \"moId\" = ?2 LIMIT 1",
                                                              {family->pk, groupId});
               return group && group.value();
           })
        .value_or(false);
}

UICoreDataStorage::PurchaseLists UICoreDataStorage::getPurchasesForGroup(qint32 groupId)
{
    using Purchases = std::vector<Purchase>;
    const auto purchases = read<Purchases>([&](SqliteConnection& db) -> std::optional<Purchases> {
        // The group is found by moId alone; if it is missing or unreadable, both lists are empty.
        auto group = EntityTable<PurchaseGroup>::byMoId(db, groupId);
        if (!group || !group.value())
            return std::nullopt;
        return orEmpty(EntityTable<Purchase>::select(db, "WHERE \"group\" = ?1 ORDER BY \"pk\"", {group.value()->pk}));
    });
    if (!purchases)
        return {};
    // The first list holds purchases with isBuying false and the second those with isBuying true,
    // each in pk order.
    return {getArrayFromSetIsBuying(*purchases, false), getArrayFromSetIsBuying(*purchases, true)};
}

std::optional<Purchase> UICoreDataStorage::getPurchase(qint32 purchaseId)
{
    return read<Purchase>([&](SqliteConnection& db) -> std::optional<Purchase> {
        auto purchase = EntityTable<Purchase>::byMoId(db, purchaseId);
        return purchase ? std::move(purchase.value()) : std::nullopt;
    });
}

std::vector<Purchase> UICoreDataStorage::getArrayFromSetIsBuying(const std::vector<Purchase>& purchases, bool isBuying)
{
    std::vector<Purchase> matching;
    // copy_if keeps the order of the input.
    std::copy_if(purchases.begin(), purchases.end(), std::back_inserter(matching),
                 [isBuying](const Purchase& purchase) { return purchase.isBuying == isBuying; });
    return matching;
}

// --- SMS history ----------------------------------------------------------------------------------

std::optional<std::vector<SmsHistory>> UICoreDataStorage::getSmsHistoryItems()
{
    // The connection handed in is not used; the fetch goes through the base class helper. Newest
    // first, with pk descending as the tiebreak for equal dates.
    return read<std::vector<SmsHistory>>([&](SqliteConnection&) -> std::optional<std::vector<SmsHistory>> {
        auto items = getFetchedEntitiesWithPredicateWithSorting<SmsHistory>(
            "WHERE \"user\" IN (SELECT \"pk\" FROM \"User\" WHERE \"moId\" = ?1) ORDER BY \"date\" DESC, \"pk\" DESC",
            {currentUserId()});
        return items ? std::optional(std::move(items).value()) : std::nullopt;
    });
}

// --- Writes ---------------------------------------------------------------------------------------

StoreResult<Currency> UICoreDataStorage::createNewCurrency()
{
    // The writer creates the row; currencyWrittenBy then reads it back through this storage's
    // connection.
    return currencyWrittenBy(writer_.createNewCurrency());
}

StoreResult<Currency> UICoreDataStorage::addCurrencyWithName(const QString& name)
{
    return currencyWrittenBy(writer_.addCurrencyWithName(name));
}

StoreStatus UICoreDataStorage::renameCurrency(Currency& currency, const QString& name)
{
    // The caller's copy is changed only after the writer reports success.
    LW_TRY(writer_.renameCurrency(ManagedObjectID{QStringLiteral("Currency"), currency.pk}, name));
    currency.name = name;
    return {};
}

StoreResult<bool> UICoreDataStorage::removeCurrencyWithoutRecords(const Currency& currency)
{
    return writer_.removeCurrencyWithoutRecords(ManagedObjectID{QStringLiteral("Currency"), currency.pk});
}

std::optional<bool> UICoreDataStorage::currencyHasRecords(const Currency& currency)
{
    return read<bool>([&](SqliteConnection& db) -> std::optional<bool> {
        // The check runs on this storage's connection, on the main thread; a read error answers
        // nothing rather than false.
        auto used = ObjectUpdateStorage::currencyHasRecords(db, currency);
        return used ? std::optional<bool>(used.value()) : std::nullopt;
    });
}

// Errors are passed on in order (writer, then connection, then read), and a new row that cannot be
// found becomes missingObject.
StoreResult<Currency> UICoreDataStorage::currencyWrittenBy(const StoreResult<ManagedObjectID>& created)
{
    if (!created)
        return created.error();
    auto opened = connection();
    if (!opened)
        return opened.error();
    auto currency = EntityTable<Currency>::byKey(*opened.value(), created.value().pk);
    if (!currency)
        return currency.error();
    if (!currency.value())
        return StoreError{StoreError::missingObject, QStringLiteral("The new currency is gone")};
    return std::move(*currency.value());
}

StoreStatus UICoreDataStorage::setNameForCurrency(const QString& name, Currency& currency)
{
    // The caller's copy takes the new name before the write, so it holds that name whatever the
    // writer answers.
    currency.name = name;
    return writer_.setNameForCurrency(name, ManagedObjectID{QStringLiteral("Currency"), currency.pk});
}

StoreResult<std::optional<qint32>> UICoreDataStorage::addDebitorWithName(const QString& name)
{
    // Only a null string is answered with nothing and no write; an empty but non-null name still
    // goes to the writer.
    if (name.isNull())
        return std::optional<qint32>();
    auto added = writer_.addDebitorWithName(name);
    if (!added)
        return added.error();
    return std::optional<qint32>(added.value());
}

StoreResult<std::optional<qint32>> UICoreDataStorage::getDebitorForName(const QString& name)
{
    return writer_.getDebitorForName(name);
}

// From here on each method passes its arguments to the writer unchanged and answers what it
// answers.
StoreStatus UICoreDataStorage::setNonHiddenRepository(qint32 placeId)
{
    return writer_.setNonHiddenRepository(placeId);
}

StoreStatus UICoreDataStorage::addNewPurchaseByDictionary(const QVariantMap& purchase)
{
    return writer_.addNewPurchaseByDictionary(purchase);
}

StoreStatus UICoreDataStorage::updatePurchaseByDictionary(const QVariantMap& read, const QVariantMap& saved)
{
    return writer_.updatePurchaseByDictionary(read, saved);
}

StoreStatus UICoreDataStorage::removePurchase(const Purchase& shown)
{
    return writer_.removePurchase(shown);
}

StoreStatus UICoreDataStorage::setForPurchaseIsBuying(qint32 purchaseId, bool isBuying)
{
    return writer_.setForPurchaseIsBuying(purchaseId, isBuying);
}

StoreStatus UICoreDataStorage::setForPurchaseGroupIsOpen(qint32 groupId, bool isOpen)
{
    return writer_.setForPurchaseGroupIsOpen(groupId, isOpen);
}

StoreStatus UICoreDataStorage::setPriorityForPurchase(qint32 priority, qint32 purchaseId)
{
    return writer_.setPriorityForPurchase(priority, purchaseId);
}

StoreStatus UICoreDataStorage::setForPurchasesIsBuying(const std::vector<qint32>& purchaseIds, bool isBuying)
{
    return writer_.setForPurchasesIsBuying(purchaseIds, isBuying);
}

StoreStatus UICoreDataStorage::removePurchases(const std::vector<Purchase>& shown)
{
    return writer_.removePurchases(shown);
}

StoreStatus UICoreDataStorage::setPrioritiesForPurchases(const std::vector<PurchasePriority>& priorities)
{
    return writer_.setPrioritiesForPurchases(priorities);
}

StoreStatus UICoreDataStorage::removeSmsHistory(const SmsHistory& item)
{
    // The writer is given the table name and the row pk, not the item itself.
    return writer_.removeSmsHistory(ManagedObjectID{QStringLiteral("SmsHistory"), item.pk});
}

StoreResult<qint64> UICoreDataStorage::addNewRecordLogged(const RecordObject& object, const QString& typeChanged)
{
    return writer_.addNewRecordLogged(object, typeChanged);
}

StoreResult<qint64> UICoreDataStorage::addNewRecordLoggedRemovingPurchase(const RecordObject& object,
                                                                          const QString& typeChanged, qint32 purchaseId)
{
    return writer_.addNewRecordLoggedRemovingPurchase(object, typeChanged, purchaseId);
}

StoreStatus UICoreDataStorage::updateRecordLogged(qint64 recordPk, const RecordObject& read, const RecordObject& saved,
                                                  const QString& typeChanged)
{
    return writer_.updateRecordLogged(recordPk, read, saved, typeChanged);
}

StoreStatus UICoreDataStorage::removeRecordLogged(qint64 recordPk, const QString& typeChanged)
{
    return writer_.removeRecordLogged(recordPk, typeChanged);
}

StoreStatus UICoreDataStorage::removeRecordLinksWithTypeByRecordId(const QString& typeChanged, qint64 recordPk)
{
    return writer_.removeRecordLinksWithTypeByRecordId(typeChanged, recordPk);
}

StoreResult<qint64> UICoreDataStorage::addRecordLinksByRecordToAndRecordFrom(const RecordObject& to,
                                                                             const RecordObject& from)
{
    return writer_.addRecordLinksByRecordToAndRecordFrom(to, from);
}

StoreStatus UICoreDataStorage::updateRecordLinksLogged(qint64 linksPk, const UIUpdateStorage::PairValues& read,
                                                       const UIUpdateStorage::PairValues& saved,
                                                       const QString& typeChanged)
{
    return writer_.updateRecordLinksLogged(linksPk, read, saved, typeChanged);
}

StoreResult<std::optional<qint32>> UICoreDataStorage::debtPlaceForNameLogged(const QString& name)
{
    return writer_.debtPlaceForNameLogged(name);
}
