/*
 * Wires the screen of one shopping list: a ShoppingListModel holds the rows, a TableView shows
 * them, and a PurchaseRowPainter draws them and reports its button presses. Row taps arrive
 * through the table delegate methods and painter buttons through buttonClicked. Every change to
 * the list goes through model_->change with a label and a function applied to the ShoppingList.
 * Adding and editing open a PurchaseDetailViewController for this list's group, and while the
 * screen is hidden the model stops following the store.
 */
#include "shopping/ui/PurchaseGroupDetailed.h"

#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shopping/ui/PurchaseDetailViewController.h"
#include "store/screens/UICoreDataStorage.h"

#include <QVBoxLayout>

// The painter needs the model and the table, which the header declares before it, so both exist
// when it is built; the expense button is offered only when showFinanceWithPurchase is set.
PurchaseGroupDetailed::PurchaseGroupDetailed(const ShoppingContext& context, qint32 groupId, const QString& title,
                                             QWidget* parent)
    : ViewController(parent)
    , context_(context)
    , model_(new ShoppingListModel(context.storage, groupId, this))
    , editButton_(new QAction(this))
    , purchaseTable_(new TableView(this))
    , painter_(new PurchaseRowPainter(*model_, bool(context.showFinanceWithPurchase), purchaseTable_))
{
    // The phone titles the screen with a fixed word; other idioms use the list's own name.
    setTitle(context.idiom == ScreenPresenter::Idiom::phone ? Localized(QStringLiteral("Список")) : Localized(title));
    purchaseTable_->setObjectName(QStringLiteral("purchaseTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(purchaseTable_);
    purchaseTable_->setTableModel(model_);
    purchaseTable_->setDelegate(this);
    // The rows are painted, their buttons too.
    purchaseTable_->setItemDelegate(painter_);
    connect(painter_, &PurchaseRowPainter::clicked, this, &PurchaseGroupDetailed::buttonClicked);
    connect(model_, &TableModel::reloaded, this, &PurchaseGroupDetailed::leaveIfGone);
    editButton_->setObjectName(QStringLiteral("editButton"));
    connect(editButton_, &QAction::triggered, this, [this] { setEditing(!model_->isEditing()); });
    // Starts outside edit mode, which also puts the edit button into the bar.
    setEditing(false);
}

// The same action is put back in the bar each time with only its text changed; the model's edit
// flag drives the painter's buttons and canEditRowAt.
void PurchaseGroupDetailed::setEditing(bool editing)
{
    editButton_->setText(Localized(editing ? QStringLiteral("Готово") : QStringLiteral("Изменить")));
    setRightBarButtons({editButton_});
    model_->setEditing(editing);
}

void PurchaseGroupDetailed::viewWillAppear()
{
    model_->startFollowing();
}

void PurchaseGroupDetailed::viewWillDisappear()
{
    // Hidden (under the editor, say), the list keeps its rows and reads them again when shown.
    model_->stopFollowing();
}

void PurchaseGroupDetailed::leaveIfGone()
{
    if (!model_->isListGone())
        return;
    // Pops only when this screen is on top; with the editor above it, nothing happens here.
    if (NavigationController* navigation = navigationController();
        navigation && navigation->topViewController() == this)
        navigation->popViewController();
}

bool PurchaseGroupDetailed::refusedDuringSync()
{
    // With no sync callback nothing is refused; otherwise the callback decides, and a refusal
    // shows an alert.
    if (!context_.synchronizationRunning || !context_.synchronizationRunning())
        return false;
    AlertHelper::showAlertFromWithTitleMessage(this, Localized(QStringLiteral("SyncInProgress")),
                                               Localized(QStringLiteral("Wait for a while")));
    return true;
}

void PurchaseGroupDetailed::didSelectRowAt(const IndexPath& indexPath)
{
    // The new-item row opens an empty editor and item rows check the item off or back; any other
    // row, such as the totals or the actions row, does nothing.
    if (indexPath.section == ShoppingListModel::newItemSection) {
        if (!refusedDuringSync())
            openEditor(Localized(QStringLiteral("Новая покупка")), {});
        return;
    }
    if (ShoppingListModel::isItemSection(indexPath.section)) {
        model_->change("check an item off", [&](ShoppingList& list) {
            // halfOf turns the table section into the half of the list that checkOff takes, and
            // row is the item's index inside that half.
            return list.checkOff(ShoppingListModel::halfOf(indexPath.section), indexPath.row);
        });
    }
}

void PurchaseGroupDetailed::buttonClicked(const QModelIndex& index, PurchaseRowPainter::Button button)
{
    using Button = PurchaseRowPainter::Button;
    // item is null for rows without an item, so edit and expense presses there do nothing, while
    // the bulk buttons need no item.
    const Purchase* item = model_->itemAt(index);
    switch (button) {
    case Button::edit:
        if (item)
            editItem(*item);
        break;
    case Button::toExpense:
        if (item && context_.showFinanceWithPurchase)
            context_.showFinanceWithPurchase(item->moId);
        break;
    case Button::clear:
        allClean();
        break;
    case Button::allBought:
        model_->change("check every item off", [](ShoppingList& list) { return list.allBought(); });
        break;
    case Button::allNotBought:
        model_->change("check every item back", [](ShoppingList& list) { return list.allNotBought(); });
        break;
    }
}

bool PurchaseGroupDetailed::canEditRowAt(const IndexPath& indexPath) const
{
    return model_->isEditing() && ShoppingListModel::isItemSection(indexPath.section);
}

void PurchaseGroupDetailed::commitDeleteRowAt(const IndexPath& indexPath)
{
    if (refusedDuringSync())
        return;
    model_->change("remove a purchase", [&](ShoppingList& list) {
        return list.remove(ShoppingListModel::halfOf(indexPath.section), indexPath.row);
    });
}

void PurchaseGroupDetailed::editItem(const Purchase& shown)
{
    if (refusedDuringSync())
        return;
    // The shown copy may be stale, so it is read again; if that fails the item is gone, and the
    // model is refreshed instead of opening an editor.
    Purchase item = shown;
    if (!context_.storage.refreshObject(item)) {
        model_->refresh(); // gone meanwhile
        return;
    }
    Currency currency;
    // A missing link becomes pk 0, but because of the && order refreshObject runs only when the
    // link is set; the family is read only after the group was read.
    currency.pk = item.currency.value_or(0);
    PurchaseGroup group;
    group.pk = item.group.value_or(0);
    const bool hasCurrency = item.currency && context_.storage.refreshObject(currency);
    const bool hasGroup = item.group && context_.storage.refreshObject(group);
    Family family;
    family.pk = group.family.value_or(0);
    const bool hasFamily = hasGroup && group.family && context_.storage.refreshObject(family);
    openEditor(Localized(QStringLiteral("Редактировать покупку")),
               item.getDictionaryFromPurchase(hasCurrency ? &currency : nullptr, hasGroup ? &group : nullptr,
                                              hasFamily ? &family : nullptr));
}

void PurchaseGroupDetailed::openEditor(const QString& title, const QVariantMap& purchaseDict)
{
    // The editor gets no parent; if there is no navigation and presenting fails, it is deleted
    // here so it does not leak.
    auto* editor = new PurchaseDetailViewController(context_, model_->list().groupId(), purchaseDict);
    editor->setTitle(title);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(editor);
    else if (!present(editor))
        delete editor;
}

void PurchaseGroupDetailed::allClean()
{
    // The list is cleared only when OK is chosen; Cancel does nothing.
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        this, QString(), Localized(QStringLiteral("Вы уверены, что хотите очистить...")),
        Localized(QStringLiteral("OK")),
        [this] { model_->change("clear a list", [](ShoppingList& list) { return list.clear(); }); },
        Localized(QStringLiteral("Cancel")), {}, AlertHelper::Declining::second);
}
