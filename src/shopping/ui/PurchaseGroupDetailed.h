#pragma once
// The screen of one shopping list: the items to buy, the items bought ("Куплено"), the totals per
// currency and the row of bulk actions ("Очистить", "Все куплено", "Все не куплено"). A tap
// checks an item off or back; an item dragged to another row of its half, or moved there with
// Alt+Up and Alt+Down, takes that place (the priorities shift); in edit mode a new item is added, an item edited or
// deleted; a bought item goes "в траты". Adding, editing and deleting are refused while a synchronisation runs;
// checking off, the bulk actions and clearing are not. Reorders and the editor's saves tell every screen that data
// changed; the other actions only reload this screen. The screen leaves when its list is no longer in the store.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "shopping/ShoppingList.h"
#include "shopping/ui/ShoppingContext.h"

#include <vector>

class TableView;

class PurchaseGroupDetailed final : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    PurchaseGroupDetailed(const ShoppingContext& context, qint32 groupId, const QString& title,
                          QWidget* parent = nullptr);

    qint32 groupId() const { return list_.groupId(); }
    const ShoppingList& list() const { return list_; }
    TableView* table() const { return purchaseTable_; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    void updateData();
    void refreshAfterSync();

protected:
    void viewWillAppear() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int numberOfSections() const override { return 5; }
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;
    QString titleForHeaderInSection(int section) const override;
    QWidget* cellWidgetForRowAt(const IndexPath& indexPath) override;
    void didSelectRowAt(const IndexPath& indexPath) override;
    bool canEditRowAt(const IndexPath& indexPath) const override;
    void commitDeleteRowAt(const IndexPath& indexPath) override;
    bool canMoveRowAt(const IndexPath& indexPath) const override;
    IndexPath targetIndexPathForMoveFromRowAtIndexPath(const IndexPath& from, const IndexPath& proposed) const override;
    // A drop of the row `from` onto the row `to` of the same half (section 1 or 2), dragged or
    // moved by the keys.
    void moveRowAt(const IndexPath& from, const IndexPath& to) override;

    static bool isItemSection(int section) { return section == 1 || section == 2; }
    static ShoppingList::Half halfOf(int section);
    const Purchase& itemAt(const IndexPath& indexPath) const;
    QWidget* bulkActions();
    QString currencyNameOf(const Purchase& purchase) const;
    bool refusedDuringSync();
    void openEditor(const QString& title, const QVariantMap& purchaseDict);
    void editItem(const IndexPath& indexPath);
    void allClean();
    // Reloads the table after an action; a write the store refused is told.
    void acted(const char* what, const StoreStatus& written);
    void reloadTable();

    ShoppingContext context_;
    ShoppingList list_;
    std::vector<CurrencyTotal> curPairArray_;
    bool editing_ = false;
    bool needRecalc_ = false;
    QAction* editButton_;
    TableView* purchaseTable_;
};
