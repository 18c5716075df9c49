// A shopping list's logic: the priorities a drag gives and the totals per currency as tables;
// then a list's actions against the store: the order of its halves, check-off and the bulk
// actions (stored, no change-log rows), clearing and reordering (one write each, with their
// rows), and a refused write that leaves the store and the halves as they were.
#include "shopping/ShoppingList.h"
#include "ShoppingStoreFixture.h"
#include "shopping/CurrencyTotals.h"
#include "shopping/PriorityShift.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

std::vector<Purchase> withPriorities(const std::vector<qint32>& priorities)
{
    std::vector<Purchase> items;
    for (std::size_t i = 0; i < priorities.size(); ++i) {
        Purchase p;
        p.moId = qint32(i) + 1;
        p.priority = priorities[i];
        items.push_back(p);
    }
    return items;
}

TEST(PriorityShiftTest, aDragShiftsThePrioritiesBetweenItsTwoRows)
{
    struct Case {
        std::vector<qint32> priorities;
        int from;
        int to;
        std::vector<qint32> after; // in the array's order, before sorting
        std::size_t stored;
    };
    const Case cases[] = {
        {{1, 2, 3}, 0, 2, {3, 1, 2}, 3}, // the first item goes last
        {{1, 2, 3}, 2, 0, {2, 3, 1}, 3}, // the last item goes first
        {{10, 20, 30, 40}, 1, 2, {10, 30, 20, 40}, 2},
        {{10, 20, 30, 40}, 3, 1, {10, 30, 40, 20}, 3},
        // Items the service sent share the priority 0: they first rise, so the dragged one lands
        // on the row it was dropped on.
        {{0, 0, 100, 101}, 2, 0, {1, 100, 0, 101}, 3},
        {{0, 0, 0}, 0, 1, {1, 0, 2}, 2},
        {{1, 2, 3}, 1, 1, {1, 2, 3}, 0}, // onto itself
        {{1, 2, 3}, 0, 3, {1, 2, 3}, 0}, // past the end
        {{1, 2, 3}, -1, 1, {1, 2, 3}, 0},
        {{}, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Purchase> items = withPriorities(c.priorities);
        const auto changed = PriorityShift::movePriorityFromIndexToIndex(items, c.from, c.to);
        std::vector<qint32> after;
        for (const Purchase& p : items)
            after.push_back(p.priority);
        EXPECT_EQ(after, c.after) << c.from << " -> " << c.to;
        ASSERT_EQ(changed.size(), c.stored) << c.from << " -> " << c.to;
        for (const PurchasePriority& change : changed)
            EXPECT_EQ(items[std::size_t(change.purchaseId - 1)].priority, change.priority);
    }
}

// The half as the service may send it: savings items first, each group in its own order, the
// items entered on the service's site sharing the priority 0, and priorities at either end of
// their range. A drop stays within the dragged item's group, every other item keeps its place, and
// the priorities given rise along the new order without passing their range.
TEST(PriorityShiftTest, aDropStaysInItsGroupKeepsTheOtherRowsInOrderAndNeverOverflows)
{
    constexpr qint32 top = std::numeric_limits<qint32>::max();
    constexpr qint32 bottom = std::numeric_limits<qint32>::min();
    struct Case {
        const char* what;
        std::vector<qint32> priorities;
        std::size_t savings; // the first ones
        int from;
        int to;
        std::vector<qint32> order; // the ids after the drop, sorted as the half is
        std::vector<qint32> stored; // the ids whose priority changed
    };
    const Case cases[] = {
        {"an ordinary item dropped on a savings row", {0, 0, 0}, 2, 2, 0, {1, 2, 3}, {}},
        {"a savings item dropped on an ordinary row", {0, 0, 0, 0}, 2, 0, 3, {2, 1, 3, 4}, {1}},
        {"an ordinary item dropped on the first row", {0, 0, 0, 0}, 2, 3, 0, {1, 2, 4, 3}, {3}},
        {"within the savings items", {0, 0, 0}, 2, 1, 0, {2, 1, 3}, {1}},
        {"the other group keeps its priorities", {0, 0, 7, 7}, 2, 0, 1, {2, 1, 3, 4}, {1}},
        {"two equal priorities at the top", {top, top}, 0, 1, 0, {2, 1}, {2}},
        {"three at the top, the first dragged last", {top - 1, top, top}, 0, 0, 2, {2, 3, 1}, {1, 2, 3}},
        {"savings at the top, ordinary ones too", {top, top, top, top}, 2, 0, 3, {2, 1, 3, 4}, {2}},
        {"two equal priorities at the bottom", {bottom, bottom}, 0, 0, 1, {2, 1}, {1}},
        {"a priority that already rises is kept", {5, 5, 9}, 0, 2, 0, {3, 1, 2}, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Purchase> items = withPriorities(c.priorities);
        for (std::size_t i = 0; i < c.savings; ++i)
            items[i].isAccum = true;
        const bool savingsDragged = std::size_t(c.from) < c.savings;
        const auto changed = PriorityShift::movePriorityFromIndexToIndex(items, c.from, c.to);
        std::vector<qint32> stored;
        for (const PurchasePriority& change : changed) {
            EXPECT_EQ(items[std::size_t(change.purchaseId - 1)].priority, change.priority);
            stored.push_back(change.purchaseId);
        }
        EXPECT_EQ(stored, c.stored);
        ShoppingList::sortPurchaseArray(items);
        std::vector<qint32> order;
        for (std::size_t i = 0; i < items.size(); ++i) {
            order.push_back(items[i].moId);
            if (i > 0 && items[i].isAccum == savingsDragged && items[i - 1].isAccum == savingsDragged &&
                !c.stored.empty()) {
                EXPECT_LT(items[i - 1].priority, items[i].priority) << "row " << i;
            }
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(CurrencyTotalsTest, oneLinePerUsedCurrencyInTheFamilysOrderRoundedOnceAfterSumming)
{
    Currency rub;
    rub.pk = 1;
    rub.name = QStringLiteral("RUB");
    Currency euro;
    euro.pk = 2;
    euro.name = QStringLiteral("Euro");
    Currency dollar;
    dollar.pk = 3;
    const auto item = [](double price, qint64 currency) {
        Purchase p;
        p.price = price;
        p.currency = currency;
        return p;
    };
    struct Case {
        const char* what;
        std::vector<Purchase> items;
        std::vector<std::pair<qint64, double>> totals; // currency pk, sum
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"two currencies, in the family's order", {item(2, 2), item(10.5, 1), item(3.25, 2)}, {{1, 10.5}, {2, 5.25}}},
        // Rounded item by item the sum would be 0.20.
        {"rounded once", {item(0.105, 1), item(0.105, 1)}, {{1, 0.21}}},
        {"an item without a currency counts nowhere", {item(7, 0)}, {}},
    };
    for (const Case& c : cases) {
        const auto totals = CurrencyTotals::recountCurrencyArray(c.items, {rub, euro, dollar});
        std::vector<std::pair<qint64, double>> got;
        for (const CurrencyTotal& total : totals)
            got.emplace_back(total.currency.pk, total.sum);
        EXPECT_EQ(got, c.totals) << c.what;
    }
}

class ShoppingListTest : public ShoppingStoreFixture {
protected:
    void SetUp() override
    {
        ShoppingStoreFixture::SetUp();
        addPurchase(60001, "Хлеб", 40, 301, 3);
        addPurchase(60002, "Молоко", 80.5, 301, 1);
        addPurchase(60003, "Копилка", 1000, 302, 9, false, true); // a savings item: first
        addPurchase(60004, "Сыр", 300, 301, 2, true);
        list = std::make_unique<ShoppingList>(*ui, listId);
        ASSERT_TRUE(list->updateData());
    }

    std::vector<QString> half(ShoppingList::Half which) { return names(list->items(which)); }
    using H = ShoppingList::Half;
    std::unique_ptr<ShoppingList> list;
};

TEST_F(ShoppingListTest, halvesAreSortedSavingsFirstThenByPriorityAndCheckOffKeepsThatOrder)
{
    EXPECT_EQ(half(H::mustBuy), (std::vector<QString>{"Копилка", "Молоко", "Хлеб"}));
    EXPECT_EQ(half(H::bought), (std::vector<QString>{"Сыр"}));

    // Bread (3) goes after cheese (2), not at the end by arrival; milk (1) before both.
    ASSERT_STORE_OK(list->checkOff(H::mustBuy, 2));
    ASSERT_STORE_OK(list->checkOff(H::mustBuy, 1));
    EXPECT_EQ(half(H::bought), (std::vector<QString>{"Молоко", "Сыр", "Хлеб"}));
    ASSERT_STORE_OK(list->checkOff(H::bought, 1));
    EXPECT_EQ(half(H::mustBuy), (std::vector<QString>{"Копилка", "Сыр"}));
    EXPECT_TRUE(stored()[1].isBuying);
    EXPECT_FALSE(stored()[3].isBuying);
    ASSERT_STORE_OK(list->checkOff(H::bought, 7)); // no such row: nothing
    EXPECT_TRUE(rows().empty());

    const auto totals = list->recountCurrencyArray();
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].currency.moId, 301);
    EXPECT_DOUBLE_EQ(totals[0].sum, 420.5);
    EXPECT_DOUBLE_EQ(totals[1].sum, 1000);
}

TEST_F(ShoppingListTest, bulkCheckOffIsOneWriteWithoutRowsAndReordersWriteAChangeRowEach)
{
    ASSERT_STORE_OK(list->allBought());
    EXPECT_TRUE(list->items(H::mustBuy).empty());
    EXPECT_EQ(half(H::bought), (std::vector<QString>{"Копилка", "Молоко", "Сыр", "Хлеб"}));
    for (const Purchase& p : stored())
        EXPECT_TRUE(p.isBuying) << p.name.toStdString();
    ASSERT_STORE_OK(list->allNotBought());
    for (const Purchase& p : stored())
        EXPECT_FALSE(p.isBuying) << p.name.toStdString();
    EXPECT_TRUE(rows().empty());

    // Milk (row 1) dropped onto bread (row 3): cheese and bread move up, milk goes last.
    ASSERT_STORE_OK(list->move(H::mustBuy, 1, 3));
    EXPECT_EQ(half(H::mustBuy), (std::vector<QString>{"Копилка", "Сыр", "Хлеб", "Молоко"}));
    EXPECT_EQ(rows(), (std::vector<Row>{{60001, 2}, {60004, 2}, {60002, 2}}));
    ShoppingList reread(*ui, listId);
    ASSERT_TRUE(reread.updateData());
    EXPECT_EQ(names(reread.items(H::mustBuy)), half(H::mustBuy));

    forgetRows();
    ASSERT_STORE_OK(list->move(H::mustBuy, 2, 2));
    ASSERT_STORE_OK(list->move(H::mustBuy, 2, 4));
    EXPECT_TRUE(rows().empty());
}

TEST_F(ShoppingListTest, clearingRemovesEveryItemFromTheEndOfEachHalfInOneWrite)
{
    ASSERT_STORE_OK(list->clear());
    EXPECT_TRUE(list->isEmpty());
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(rows(), (std::vector<Row>{{60001, 3}, {60002, 3}, {60003, 3}, {60004, 3}}));
    EXPECT_TRUE(list->updateData()); // the list itself stays
}

TEST_F(ShoppingListTest, aRefusedBulkWriteLeavesTheStoreAndTheHalvesAsTheyWere)
{
    // The third delete fails, as a full disk would make it: the first two are undone with it.
    sql("CREATE TRIGGER \"refuse\" BEFORE DELETE ON \"Purchase\" WHEN OLD.\"moId\" = 60003 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_FALSE(list->clear());
    EXPECT_EQ(stored().size(), 4u);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(half(H::mustBuy), (std::vector<QString>{"Копилка", "Молоко", "Хлеб"}));

    sql("CREATE TRIGGER \"refuseUpdate\" BEFORE UPDATE ON \"Purchase\" WHEN NEW.\"moId\" = 60004 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_FALSE(list->allNotBought());
    EXPECT_EQ(half(H::bought), (std::vector<QString>{"Сыр"}));
    EXPECT_TRUE(stored()[3].isBuying);
}

TEST_F(ShoppingListTest, aListGoneFromTheStoreEmptiesBothHalves)
{
    sql("DELETE FROM \"Purchase\"");
    sql("DELETE FROM \"PurchaseGroup\"");
    EXPECT_FALSE(list->updateData());
    EXPECT_TRUE(list->isEmpty());
}

} // namespace
