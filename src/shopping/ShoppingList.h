#pragma once
// One shopping list as its screen holds it: the items to buy and the items bought, each kept
// sorted (savings items first, then by priority), with the list's actions. Every action changes
// the two halves here, on the main thread, and then makes its one store write; a write the
// store refused reloads both halves from the store, so what is shown is what is stored.
#include "shopping/CurrencyTotals.h"
#include "store/entities/Purchase.h"
#include "store/sqlite/StoreError.h"

#include <vector>

class UICoreDataStorage;

class ShoppingList {
public:
    enum class Half { mustBuy, bought };

    ShoppingList(UICoreDataStorage& storage, qint32 groupId);

    qint32 groupId() const { return groupId_; }
    // Re-reads both halves; false when the list is no longer in the store.
    bool updateData();
    const std::vector<Purchase>& items(Half half) const { return half == Half::mustBuy ? mustBuy_ : bought_; }
    bool isEmpty() const { return mustBuy_.empty() && bought_.empty(); }
    std::vector<CurrencyTotal> recountCurrencyArray() const;

    // Moves the item to the other half, at its place by order.
    StoreStatus checkOff(Half half, int row);
    StoreStatus allBought();
    StoreStatus allNotBought();
    // Removes every item: those to buy from the last one, then those bought.
    StoreStatus clear();
    // A drag from row `from` to row `to` of one half: the priorities shift and are stored.
    StoreStatus move(Half half, int from, int to);
    // Removes the one item (the row delete of edit mode).
    StoreStatus remove(Half half, int row);

    static void sortPurchaseArray(std::vector<Purchase>& array);

private:
    std::vector<Purchase>& array(Half half) { return half == Half::mustBuy ? mustBuy_ : bought_; }
    // Moves every item of `from` into `to` and stores the new flag.
    StoreStatus moveAll(std::vector<Purchase>& from, std::vector<Purchase>& to, bool isBuying);
    StoreStatus kept(StoreStatus written);

    UICoreDataStorage& storage_;
    qint32 groupId_;
    std::vector<Purchase> mustBuy_;
    std::vector<Purchase> bought_;
};
