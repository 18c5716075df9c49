#pragma once
// The writer's operations on objects other than records: new and named currencies, debt places
// and their visibility, shopping-list purchases and groups, and SMS history items. Each runs on
// the writer's queue as one write (all of it or nothing) and the caller waits for it. Where the
// service must learn of a change, the change-log row is written in the same write:
//   new currency (add, 5 "currency"); new purchase (add, 7 "accum"); changed or reordered
//   purchase (change, 7 "accum"); removed purchase (delete, 7 "accum").
// Naming a currency, a new debt place and showing a hidden place leave the row to the caller
// (the loan's debt place writes its own);
// the basket, the open group and the SMS history are local and have none.
// An operation on a purchase, group, place or item that is not in the store changes nothing
// and is no error.
#include "store/entities/Currency.h"
#include "store/entities/Purchase.h"
#include "store/screens/UIUpdateStorage.h"

#include <QVariantMap>

#include <optional>
#include <vector>

struct PurchasePriority {
    qint32 purchaseId = 0;
    qint32 priority = 0;
};

class ObjectUpdateStorage : public UIUpdateStorage {
public:
    // The new currency of the current user's family.
    StoreResult<ManagedObjectID> createNewCurrency();
    StoreStatus setNameForCurrency(const QString& name, const ManagedObjectID& currency);
    // The currency screen's writes, each one write with its change-log rows: a new named
    // currency (the add row, which the following change row leaves an add); a new name (change,
    // 5 "currency"); the removal of a currency no record uses (delete, 5 "currency", then the
    // row). A currency that records use is not removed: false. One already gone: true, nothing
    // written.
    StoreResult<ManagedObjectID> addCurrencyWithName(const QString& name);
    StoreStatus renameCurrency(const ManagedObjectID& currency, const QString& name);
    StoreResult<bool> removeCurrencyWithoutRecords(const ManagedObjectID& currency);
    // The id of a new visible debt place of the current family, sorted by its id.
    StoreResult<qint32> addDebitorWithName(const QString& name);
    // The first of the current family's places (hidden or not, debt or not) whose name equals
    // `name` ignoring letter case.
    StoreResult<std::optional<qint32>> getDebitorForName(const QString& name);
    StoreStatus setNonHiddenRepository(qint32 placeId);
    // The debt place a loan names, with its change-log row (4 "repository") in the same write:
    // the debt place of that name (letter case ignored) made visible (change), else a new one
    // (add). Nothing, and nothing written, when the name is empty or an ordinary place has it.
    StoreResult<std::optional<qint32>> debtPlaceForNameLogged(const QString& name);

    // The purchase map of the shopping-list screens: "group_id", "id", "sum_currency_id",
    // "comment", "name", "sum_need" (currency units), "priority", "user_id" (ident string).
    // No "group_id", or a group that is not there, stores nothing.
    StoreStatus addNewPurchaseByDictionary(const QVariantMap& purchase);
    // The editor's save: the map it was `read` with and the map it is `saved` with. The purchase as
    // it stands in the write takes only the values the person changed (FormEdit), so what a run
    // wrote since the editor read it (another member's change) stays.
    StoreStatus updatePurchaseByDictionary(const QVariantMap& read, const QVariantMap& saved);
    // A purchase removed as the screen showed it; see removePurchases.
    StoreStatus removePurchase(const Purchase& shown);
    StoreStatus setForPurchaseIsBuying(qint32 purchaseId, bool isBuying);
    // Opening a group closes every other group of the current family.
    StoreStatus setForPurchaseGroupIsOpen(qint32 groupId, bool isOpen);
    // The change-log row carries the id as given.
    StoreStatus setPriorityForPurchase(qint32 priority, qint32 purchaseId);
    // The list screen's bulk writes, each one write: every purchase checked off or back (no
    // change-log rows); every purchase removed (a delete row each); the new priorities of a
    // reorder (a change row each). Ids that are gone are skipped. A removal takes the purchases as
    // the list showed them: one a run changed since (another member's change received) is the
    // person's choice about values they never saw, so it stays, with that change, and the list
    // shows it again.
    StoreStatus setForPurchasesIsBuying(const std::vector<qint32>& purchaseIds, bool isBuying);
    StoreStatus removePurchases(const std::vector<Purchase>& shown);
    StoreStatus setPrioritiesForPurchases(const std::vector<PurchasePriority>& priorities);
    // An expense made from a purchase: the record with its change-log row and the purchase's
    // removal (delete, 7 "accum") in one write, so the item leaves its list exactly when the
    // expense is stored. The key of the new record; a purchase already gone removes nothing.
    StoreResult<qint64> addNewRecordLoggedRemovingPurchase(const RecordObject& object, const QString& typeChanged,
                                                           qint32 purchaseId);
    StoreStatus removeSmsHistory(const ManagedObjectID& item);

    // The object's present id (a synchronisation may have replaced it); 0 when it is gone.
    qint32 getObjectIdByManagedObjectId(const ManagedObjectID& object);

    // Whether any record uses the currency. Inside the caller's read or write.
    static StoreResult<bool> currencyHasRecords(SqliteConnection& db, const Currency& currency);

protected:
    using UIUpdateStorage::UIUpdateStorage;
};
