#pragma once
// The screen of one shopping list: the items to buy, the items bought ("Куплено"), the totals per
// currency and the row of bulk actions ("Очистить", "Все куплено", "Все не куплено"), its rows
// read and held by its model and painted by PurchaseRowPainter. A tap checks an item off or back;
// an item dragged to another row of its half, or moved there with Alt+Up and Alt+Down, takes that
// place (the priorities shift); in edit mode a new item is added, an item edited or deleted; a
// bought item goes "в траты". Adding, editing and deleting are refused while a synchronisation
// runs; checking off, the bulk actions and clearing are not. The list follows the shopping lists
// and their currencies (read again when the screen shows, if they changed while it was hidden);
// the screen leaves when its list is no longer in the store.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "shopping/ui/PurchaseRowPainter.h"
#include "shopping/ui/ShoppingContext.h"
#include "shopping/ui/ShoppingListModel.h"

class TableView;

class PurchaseGroupDetailed final : public ViewController, private TableDelegate {
    Q_OBJECT
public:
    PurchaseGroupDetailed(const ShoppingContext& context, qint32 groupId, const QString& title,
                          QWidget* parent = nullptr);

    qint32 groupId() const { return model_->list().groupId(); }
    const ShoppingList& list() const { return model_->list(); }
    TableView* table() const { return purchaseTable_; }
    PurchaseRowPainter* rowPainter() const { return painter_; }
    void setEditing(bool editing);

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void didSelectRowAt(const IndexPath& indexPath) override;
    bool canEditRowAt(const IndexPath& indexPath) const override;
    void commitDeleteRowAt(const IndexPath& indexPath) override;

    void buttonClicked(const QModelIndex& index, PurchaseRowPainter::Button button);
    // Leaves the screen once its list has gone from the store.
    void leaveIfGone();
    bool refusedDuringSync();
    void openEditor(const QString& title, const QVariantMap& purchaseDict);
    void editItem(const Purchase& shown);
    void allClean();

    ShoppingContext context_;
    ShoppingListModel* model_;
    QAction* editButton_;
    TableView* purchaseTable_;
    PurchaseRowPainter* painter_;
};
