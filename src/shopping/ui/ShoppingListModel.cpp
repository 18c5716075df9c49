/*
 * Builds the rows of one shopping list's screen from a ShoppingList, which it fills through
 * StoreListModel's read and clear hooks and changes only through change(). read() refreshes the
 * list and its per-currency totals, and change() runs an action on the list, reports a refused
 * write, recounts the totals and reloads the rows. The section callbacks answer from the list and
 * the edit flag: edit mode adds the new-purchase row and drops the prices, the totals row and the
 * actions row. moveRows turns a one-row drag within a half into a ShoppingList move made through
 * change().
 */
#include "shopping/ui/ShoppingListModel.h"

#include "entry/kit/WriteFailure.h"
#include "foundation/BaseVCCategory.h"
#include "platform/Localization.h"

ShoppingListModel::ShoppingListModel(UICoreDataStorage& storage, qint32 groupId, QObject* parent)
    : StoreListModel(StoreEvents::shopping | StoreEvents::places, parent, WhileHidden::keep)
    , list_(storage, groupId)
{
}

void ShoppingListModel::setEditing(bool editing)
{
    editing_ = editing;
    // Reloads so that the rows which depend on the mode appear or go at once: the new-purchase
    // row, the prices, and the totals and actions rows.
    reload();
}

ShoppingList::Half ShoppingListModel::halfOf(int section)
{
    // Any section other than mustBuySection maps to the bought half, so callers first check the
    // section with isItemSection.
    return section == mustBuySection ? ShoppingList::Half::mustBuy : ShoppingList::Half::bought;
}

void ShoppingListModel::read()
{
    read_ = true;
    // updateData reports false when the list is no longer in the store, and isListGone reads the
    // result.
    gone_ = !list_.updateData();
    // The totals are recounted on each read, so currency names and the totals row match the items
    // just read.
    totals_ = list_.recountCurrencyArray();
}

void ShoppingListModel::clear()
{
    // With read_ false, numberOfRowsInSection gives no rows and itemAt gives null until the next
    // read.
    read_ = false;
    gone_ = false;
    totals_.clear();
}

bool ShoppingListModel::change(const char* what, const std::function<StoreStatus(ShoppingList&)>& action)
{
    const StoreStatus written = action(list_);
    // The action has already changed the list in memory, so on a refused write the failure is
    // shown and the rows are still refreshed below.
    if (!written)
        WriteFailure::show(what, written.error());
    totals_ = list_.recountCurrencyArray();
    reload();
    return bool(written);
}

const Purchase* ShoppingListModel::itemAt(const QModelIndex& index) const
{
    // A header index stands for a whole section, and its child rows carry that section number as
    // their parent's row.
    if (!read_ || !index.isValid() || isHeader(index) || !isItemSection(index.parent().row()))
        return nullptr;
    const std::vector<Purchase>& items = list_.items(halfOf(index.parent().row()));
    // An index past the end of its half, for example one held from before a reload, gives null
    // instead of an item.
    return index.row() < int(items.size()) ? &items[std::size_t(index.row())] : nullptr;
}

const Purchase& ShoppingListModel::item(const IndexPath& indexPath) const
{
    // Expects an item section and a row below that half's size, as numberOfRowsInSection reports.
    return list_.items(halfOf(indexPath.section))[std::size_t(indexPath.row)];
}

QString ShoppingListModel::currencyNameOf(const Purchase& purchase) const
{
    // Searches the totals linearly; a currency that has no total gives an empty name.
    for (const CurrencyTotal& total : totals_) {
        if (purchase.currency == total.currency.pk)
            return total.currency.name;
    }
    return {};
}

QString ShoppingListModel::priceText(double amount)
{
    const QStringList parts = BaseVCCategory::makeSumStringArr(amount);
    // Joins the first two parts with a dot; a part that is missing reads as empty.
    return parts.value(0) + QStringLiteral(".") + parts.value(1);
}

int ShoppingListModel::numberOfRowsInSection(int section) const
{
    if (!read_)
        return 0;
    switch (section) {
    case newItemSection:
        return editing_ ? 1 : 0;
    case mustBuySection:
    case boughtSection:
        return int(list_.items(halfOf(section)).size());
    case totalsSection:
        // The totals row shows only when the list has items and edit mode is off.
        return !list_.isEmpty() && !editing_ ? 1 : 0;
    default:
        // This covers the actions section, which also shows for an empty list, where its text says
        // there are no purchases.
        return editing_ ? 0 : 1;
    }
}

QString ShoppingListModel::titleForHeaderInSection(int section) const
{
    // The bought half gets its header only when it has items; every other section gets an empty
    // title.
    if (read_ && section == boughtSection && !list_.items(ShoppingList::Half::bought).empty())
        return Localized(QStringLiteral("Куплено"));
    return {};
}

QString ShoppingListModel::rowIdAt(const IndexPath& indexPath) const
{
    // An item by its key, the single rows of the other sections by their section.
    return isItemSection(indexPath.section) ? QString::number(item(indexPath).pk)
                                            : QStringLiteral("section %1").arg(indexPath.section);
}

TableCell ShoppingListModel::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    switch (indexPath.section) {
    case newItemSection:
        cell.text = Localized(QStringLiteral("Новая покупка"));
        break;
    case mustBuySection:
    case boughtSection:
        // What the row says, for whoever reads the list; PurchaseRowPainter draws it.
        cell.text = item(indexPath).name;
        cell.detailText = editing_ ? QString() : priceText(item(indexPath).price);
        break;
    case totalsSection: {
        cell.text = Localized(QStringLiteral("Итого: "));
        cell.textKept = int(cell.text.size());
        QStringList lines;
        for (const CurrencyTotal& total : totals_)
            lines << priceText(total.sum) + QStringLiteral(" ") + total.currency.name.left(3);
        cell.detailText = lines.join(QLatin1Char('\n'));
        // Only the first total's sign picks the colour, and an empty totals list takes the colour
        // used for a non-negative sum.
        cell.textColor = totals_.empty() || totals_.front().sum >= 0 ? QColor(62, 153, 0) : QColor(200, 3, 3);
        cell.selectable = false;
        break;
    }
    default:
        // The bulk actions, or the word that there is nothing to act on.
        cell.text = list_.isEmpty() ? Localized(QStringLiteral("Нет покупок")) : QString();
        cell.selectable = false;
        break;
    }
    return cell;
}

Qt::ItemFlags ShoppingListModel::flags(const QModelIndex& index) const
{
    // Only item rows can be dragged, and only outside edit mode.
    const bool movable = index.isValid() && !isHeader(index) && isItemSection(index.parent().row()) && !editing_;
    return TableModel::flags(index) | (movable ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

bool ShoppingListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                 const QModelIndex& destinationParent, int destinationChild)
{
    // One item within its half, to another place (Qt counts the place before the move).
    const int rows = rowCount(sourceParent);
    const bool movable = isHeader(sourceParent) && sourceParent == destinationParent &&
        isItemSection(sourceParent.row()) && !editing_ && count == 1 && sourceRow >= 0 && sourceRow < rows &&
        destinationChild >= 0 && destinationChild <= rows && destinationChild != sourceRow &&
        destinationChild != sourceRow + 1;
    if (!movable)
        return false;
    // Qt counts the destination before the source row is removed. Moving row 1 to destinationChild
    // 4 in a half of 5 gives to = 3. A destinationChild of sourceRow or sourceRow + 1 would leave
    // the order as it is, so the check above refuses it.
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    // The new order reaches the views as row moves.
    return change("reorder a list",
                  [&](ShoppingList& list) { return list.move(halfOf(sourceParent.row()), sourceRow, to); });
}
