/*
 * Holds both halves in memory and re-sorts a half whenever items enter it or its priorities
 * change. Each action's store result goes through kept(). The constructor leaves both halves empty
 * until updateData() fills them.
 */
#include "shopping/ShoppingList.h"

#include "shopping/PriorityShift.h"
#include "store/screens/UICoreDataStorage.h"

#include <algorithm>

namespace {

std::vector<qint32> idsOf(const std::vector<Purchase>& purchases)
{
    std::vector<qint32> ids;
    for (const Purchase& purchase : purchases)
        ids.push_back(purchase.moId);
    return ids;
}

bool inside(const std::vector<Purchase>& array, int row)
{
    return row >= 0 && row < int(array.size());
}

} // namespace

ShoppingList::ShoppingList(UICoreDataStorage& storage, qint32 groupId)
    : storage_(storage)
    , groupId_(groupId)
{
}

bool ShoppingList::updateData()
{
    // A list gone from the store empties both halves, so no stale items stay shown.
    if (!storage_.isThereGroupWithId(groupId_)) {
        mustBuy_.clear();
        bought_.clear();
        return false;
    }
    auto lists = storage_.getPurchasesForGroup(groupId_);
    mustBuy_ = std::move(lists.wanting);
    bought_ = std::move(lists.buying);
    sortPurchaseArray(mustBuy_);
    sortPurchaseArray(bought_);
    return true;
}

void ShoppingList::sortPurchaseArray(std::vector<Purchase>& array)
{
    // The stable sort keeps items of equal priority in their current order across re-sorts.
    std::stable_sort(array.begin(), array.end(), [](const Purchase& a, const Purchase& b) {
        // Savings items come first. For example, ordinary priority 1, savings 3 and savings 2 sort
        // as savings 2, savings 3, ordinary 1.
        if (a.isAccum != b.isAccum)
            return a.isAccum;
        return a.priority < b.priority;
    });
}

std::vector<CurrencyTotal> ShoppingList::recountCurrencyArray() const
{
    std::vector<Purchase> all = mustBuy_;
    all.insert(all.end(), bought_.begin(), bought_.end());
    // Currencies the store cannot read give no totals at all.
    return CurrencyTotals::recountCurrencyArray(all, storage_.getCurrancies().value_or(std::vector<Currency>{}));
}

StoreStatus ShoppingList::checkOff(Half half, int row)
{
    std::vector<Purchase>& from = array(half);
    if (!inside(from, row))
        return {};
    std::vector<Purchase>& to = array(half == Half::mustBuy ? Half::bought : Half::mustBuy);
    // The copy is taken before the erase, which ends the row's storage.
    Purchase item = from[std::size_t(row)];
    from.erase(from.begin() + row);
    // Leaving must-buy sets isBuying true; leaving bought sets it false.
    item.isBuying = half == Half::mustBuy;
    to.push_back(item);
    sortPurchaseArray(to);
    return kept(storage_.setForPurchaseIsBuying(item.moId, item.isBuying));
}

StoreStatus ShoppingList::allBought()
{
    return moveAll(mustBuy_, bought_, true);
}

StoreStatus ShoppingList::allNotBought()
{
    return moveAll(bought_, mustBuy_, false);
}

StoreStatus ShoppingList::moveAll(std::vector<Purchase>& from, std::vector<Purchase>& to, bool isBuying)
{
    if (from.empty())
        return {};
    // The ids are gathered before the items move, in the half's current order.
    const std::vector<qint32> ids = idsOf(from);
    for (Purchase& item : from) {
        item.isBuying = isBuying;
        to.push_back(item);
    }
    from.clear();
    sortPurchaseArray(to);
    return kept(storage_.setForPurchasesIsBuying(ids, isBuying));
}

StoreStatus ShoppingList::clear()
{
    // Reverse iterators give the removal order. Both halves are emptied before the store call, and
    // a refused removal refills them through kept().
    std::vector<Purchase> shown(mustBuy_.rbegin(), mustBuy_.rend());
    shown.insert(shown.end(), bought_.rbegin(), bought_.rend());
    mustBuy_.clear();
    bought_.clear();
    return kept(storage_.removePurchases(shown));
}

StoreStatus ShoppingList::move(Half half, int from, int to)
{
    std::vector<Purchase>& items = array(half);
    const std::vector<PurchasePriority> changed = PriorityShift::movePriorityFromIndexToIndex(items, from, to);
    // A drop on the start row, or a row outside the half, writes nothing and returns a default
    // status.
    if (changed.empty())
        return {};
    // Only after the shift is the half re-sorted, which moves the dragged item to its new row.
    sortPurchaseArray(items);
    return kept(storage_.setPrioritiesForPurchases(changed));
}

StoreStatus ShoppingList::remove(Half half, int row)
{
    std::vector<Purchase>& items = array(half);
    if (!inside(items, row))
        return {};
    // The copy is handed to the store after the erase, which would otherwise leave the reference
    // dangling.
    const Purchase shown = items[std::size_t(row)];
    items.erase(items.begin() + row);
    return kept(storage_.removePurchase(shown));
}

StoreStatus ShoppingList::kept(StoreStatus written)
{
    // A refused write drops the local edit by reloading both halves. On success, the halves
    // already match the store.
    if (!written)
        updateData();
    return written;
}
