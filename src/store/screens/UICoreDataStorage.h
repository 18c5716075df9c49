#pragma once
// The storage every screen reads from: a connection of the main thread on the store, reached
// through `sharedUICDStorage`. Its reads are plain queries that see every write committed before
// them, so what they hand out is current and needs no refreshing. It never writes itself: every
// change goes to the writer (SyncCoreDataStorage on "SyncCoreDataStorage"), and the caller waits
// until the writer has committed it.
//
// Main thread only. A read for a current user or family that the store does not hold answers
// nothing (an empty optional); a list read that finds no rows answers an empty list; a read that
// fails shows the storage's alert and counts as empty, except the day's links, which then answer
// nothing.
#include "store/entities/Currency.h"
#include "store/entities/DateRange.h"
#include "store/entities/MyObject.h"
#include "store/entities/Purchase.h"
#include "store/entities/Record.h"
#include "store/entities/RecordLinks.h"
#include "store/entities/RecordObject.h"
#include "store/entities/SmsHistory.h"
#include "store/entities/Tags.h"
#include "store/screens/BaseCoreDataStorage.h"
#include "store/screens/ObjectUpdateStorage.h"

#include <QVariantMap>

#include <optional>
#include <vector>

class SyncCoreDataStorage;

class UICoreDataStorage : public BaseCoreDataStorage {
public:
    // The purchases of one group, split by whether they are in the basket.
    struct PurchaseLists {
        std::vector<Purchase> wanting;
        std::vector<Purchase> buying;
    };

    // Made on first use, on the application data folder's store, writing through the shared
    // writer; lives until the process ends.
    static UICoreDataStorage& sharedUICDStorage();
    UICoreDataStorage(QString storeDirectory, SyncCoreDataStorage& writer);

    // Re-reads the row the object was read from; false (the object untouched) when it is gone.
    template <class E> bool refreshObject(E& object);

    // "email" and "password" of the current user.
    std::optional<QVariantMap> getUserDictionary();

    // The current family's currencies, the default first, then by id.
    std::optional<std::vector<Currency>> getCurrancies();
    // The filter of that read; ?1 is the family's internal key. Readers on other queues use it
    // to list the currencies in the same order.
    static SqlFilter getCurranciesFilter();
    std::optional<std::vector<Currency>> getNonHiddenCurrancies();
    // A visible currency marked default, else the first visible one.
    std::optional<Currency> getDefaultCurrency();

    // The current user's family's places by `sort`; the user's own place first when it is the
    // only one the user owns.
    std::optional<std::vector<MyObject>> getAllRepositoriesWithHidenWithDuty(bool includeHidden, bool includeDuty);
    // Every matching source or category, parents and children alike.
    std::optional<std::vector<MyObject>> getSourceTreeWithHidenWithDuty(bool includeHidden, bool includeDuty);
    std::optional<std::vector<MyObject>> getCategoriesTreeWithHidenWithDuty(bool includeHidden, bool includeDuty);
    // The filter of the three reads above; ?1 is the object type's internal key.
    static SqlFilter getPredicateForHidenAndDuty(bool includeHidden, bool includeDuty);
    // The user's own place when it is visible, else the first visible non-debt place.
    std::optional<MyObject> getDefaultWallet();
    // A visible "Без категории" or "No category", else the first visible category by `sort`.
    std::optional<MyObject> getDefaultCategory();
    std::optional<std::vector<Tags>> getAllTagsWithHidden(bool includeHidden);

    // The calendar day (device time zone) that holds the date: [its start, the next day's start).
    static DateRange getDateRangeForDate(const QDateTime& date);
    // The day's records of the type, of every family member, latest first.
    std::optional<std::vector<Record>> getRecordsForDateAndOperationType(const QDateTime& date, qint32 operationType);
    // The links whose From record lies in the day, latest first.
    std::optional<std::vector<RecordLinks>> getRecordLinksForDateWithType(const QDateTime& date, qint32 type);
    // The link's two records as the store holds them now.
    std::vector<Record> refreshRecordsForLink(const RecordLinks& links);
    // The transfer or exchange that holds the record; nothing when it has none.
    std::optional<RecordLinks> getRecordLinksForRecord(qint64 recordPk);

    // One map per shared group and per private group of the current user, by id: "name",
    // "group_id", "isOpen", "numberOfPurchases".
    std::optional<std::vector<QVariantMap>> getPurchaseGroup();
    bool isThereGroupWithId(qint32 groupId);
    PurchaseLists getPurchasesForGroup(qint32 groupId);
    // The purchase with that id; nothing when it is gone.
    std::optional<Purchase> getPurchase(qint32 purchaseId);
    static std::vector<Purchase> getArrayFromSetIsBuying(const std::vector<Purchase>& purchases, bool isBuying);

    // The current user's SMS and receipt history, latest first.
    std::optional<std::vector<SmsHistory>> getSmsHistoryItems();

    // --- Writes, forwarded to the writer and waited for ---

    // A record and its change-log row in one write (UIUpdateStorage says which row when).
    StoreResult<qint64> addNewRecordLogged(const RecordObject& object, const QString& typeChanged);
    // The same, and the purchase the expense was made from leaves its list in that write.
    StoreResult<qint64> addNewRecordLoggedRemovingPurchase(const RecordObject& object, const QString& typeChanged,
                                                           qint32 purchaseId);
    // An operation's form saved: the values it was read with and those it is saved with.
    StoreStatus updateRecordLogged(qint64 recordPk, const RecordObject& read, const RecordObject& saved,
                                   const QString& typeChanged);
    StoreStatus removeRecordLogged(qint64 recordPk, const QString& typeChanged);
    StoreStatus removeRecordLinksWithTypeByRecordId(const QString& typeChanged, qint64 recordPk);
    // A transfer, exchange or loan: To first, then From; both change-log adds in the same write.
    StoreResult<qint64> addRecordLinksByRecordToAndRecordFrom(const RecordObject& to, const RecordObject& from);
    StoreStatus updateRecordLinksLogged(qint64 linksPk, const UIUpdateStorage::PairValues& read,
                                        const UIUpdateStorage::PairValues& saved, const QString& typeChanged);
    StoreResult<std::optional<qint32>> debtPlaceForNameLogged(const QString& name);

    // The new currency as stored (code "", rate 1, no flags), its change-log add written.
    StoreResult<Currency> createNewCurrency();
    // Names the object at once and in the store; the caller writes the change-log row.
    StoreStatus setNameForCurrency(const QString& name, Currency& currency);
    // The currency screen's writes with their change-log rows (ObjectUpdateStorage says which).
    StoreResult<Currency> addCurrencyWithName(const QString& name);
    StoreStatus renameCurrency(Currency& currency, const QString& name);
    // False: records use the currency, nothing was written.
    StoreResult<bool> removeCurrencyWithoutRecords(const Currency& currency);
    // Nothing when the store cannot be read.
    std::optional<bool> currencyHasRecords(const Currency& currency);
    // A null name writes nothing and answers nothing; else the new debt place's id.
    StoreResult<std::optional<qint32>> addDebitorWithName(const QString& name);
    StoreResult<std::optional<qint32>> getDebitorForName(const QString& name);
    StoreStatus setNonHiddenRepository(qint32 placeId);
    StoreStatus addNewPurchaseByDictionary(const QVariantMap& purchase);
    // The purchase editor's save: the map it was read with and the map it is saved with.
    StoreStatus updatePurchaseByDictionary(const QVariantMap& read, const QVariantMap& saved);
    // The list's removals take the purchases as it showed them (see ObjectUpdateStorage).
    StoreStatus removePurchase(const Purchase& shown);
    StoreStatus setForPurchaseIsBuying(qint32 purchaseId, bool isBuying);
    StoreStatus setForPurchaseGroupIsOpen(qint32 groupId, bool isOpen);
    StoreStatus setPriorityForPurchase(qint32 priority, qint32 purchaseId);
    StoreStatus setForPurchasesIsBuying(const std::vector<qint32>& purchaseIds, bool isBuying);
    StoreStatus removePurchases(const std::vector<Purchase>& shown);
    StoreStatus setPrioritiesForPurchases(const std::vector<PurchasePriority>& priorities);
    StoreStatus removeSmsHistory(const SmsHistory& item);

private:
    // The body's answer on this storage's connection; nothing when the store cannot be opened.
    template <class T> std::optional<T> read(const std::function<std::optional<T>(SqliteConnection&)>& body);
    // The rows `rows` reads for the current family's internal key; nothing without the family.
    template <class T>
    std::optional<std::vector<T>>
    listForFamily(const std::function<StoreResult<std::vector<T>>(SqliteConnection&, qint64)>& rows);
    // The currency the writer made, as this connection reads it.
    StoreResult<Currency> currencyWrittenBy(const StoreResult<ManagedObjectID>& created);
    std::optional<std::vector<MyObject>> objectsOfType(qint32 typeId, bool includeHidden, bool includeDuty);

    SyncCoreDataStorage& writer_;
};

template <class E> bool UICoreDataStorage::refreshObject(E& object)
{
    auto opened = connection();
    if (!opened)
        return false;
    auto row = EntityTable<E>::byKey(*opened.value(), object.pk);
    if (!row || !row.value())
        return false;
    object = std::move(*row.value());
    return true;
}
