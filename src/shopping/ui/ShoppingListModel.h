#pragma once
// The rows of one shopping list's screen, in five sections: the "new purchase" row (in edit
// mode), the items to buy, the items bought (headed "Куплено"), the totals per currency and the
// row of bulk actions (outside edit mode). It holds the list and makes its actions, each shown at
// once (the list changes in memory before its write); a write the store refused is told. An item
// row moves within its half outside edit mode (`moveRows`), its new order stored. It follows the
// shopping lists and the currencies they show; while its screen is hidden (under the editor) it
// keeps its rows and reads them again when the screen shows after a change.
#include "entry/kit/ui/StoreListModel.h"
#include "shopping/ShoppingList.h"

#include <functional>
#include <vector>

class UICoreDataStorage;

class ShoppingListModel final : public StoreListModel {
    Q_OBJECT
public:
    enum Section { newItemSection, mustBuySection, boughtSection, totalsSection, actionsSection, sectionCount };

    ShoppingListModel(UICoreDataStorage& storage, qint32 groupId, QObject* parent = nullptr);

    const ShoppingList& list() const { return list_; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);

    static bool isItemSection(int section) { return section == mustBuySection || section == boughtSection; }
    static ShoppingList::Half halfOf(int section);
    // The item a row of either half shows; none for any other row.
    const Purchase* itemAt(const QModelIndex& index) const;
    // The name of an item's currency.
    QString currencyNameOf(const Purchase& purchase) const;
    // An amount as the list shows it: the grouped whole part, a dot and two digits.
    static QString priceText(double amount);

    // Makes one action of the list (`what` names it in the log) and shows the rows it leaves;
    // false when the store refused its write, which is told.
    bool change(const char* what, const std::function<StoreStatus(ShoppingList&)>& action);
    // Whether the last reading found the list gone from the store.
    bool isListGone() const { return gone_; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    void read() override;
    void clear() override;
    int numberOfSections() const override { return sectionCount; }
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;
    QString titleForHeaderInSection(int section) const override;

    const Purchase& item(const IndexPath& indexPath) const;

    ShoppingList list_;
    std::vector<CurrencyTotal> totals_;
    bool editing_ = false;
    // Whether the list is read; until then the model shows no rows.
    bool read_ = false;
    bool gone_ = false;
};
