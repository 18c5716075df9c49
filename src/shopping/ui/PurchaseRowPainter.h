#pragma once
// Paints the rows of a shopping list in place of a widget per row. An item row: the name (green
// to buy, grey bought) over the comment, and at the right the price (grey to buy, red bought)
// with the short currency name and, for a bought item where the application makes expenses,
// "в траты"; in edit mode the row's "Редактировать" button instead. The row of bulk actions:
// "Очистить", "Все куплено" and "Все не куплено" side by side in the middle, or "Нет покупок"
// when the list is empty. Every other row is drawn as any table row. The buttons are pressed as
// the table view presses the buttons painted in its rows: a press and a release on one (neither
// taps the row), Tab to one and Return, Enter or Space, or Space on an item row that is the
// list's current one.
#include "platform/ui/TableItemDelegate.h"

#include <vector>

class QAbstractItemView;
class ShoppingListModel;

class PurchaseRowPainter final : public TableItemDelegate {
    Q_OBJECT
public:
    enum class Button { edit, toExpense, clear, allBought, allNotBought };

    // The rows of `model` in `view`, which owns the painter; `offersExpense`: whether a bought item
    // shows "в траты".
    PurchaseRowPainter(const ShoppingListModel& model, bool offersExpense, QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The buttons of the row at `index` drawn in `cellRect`, from the left, numbered by `Button`.
    std::vector<RowButton> rowButtons(const QModelIndex& index, const QRect& cellRect) const override;

    // Where the row at `index` shows `button`, in the view's viewport; empty when it shows none.
    QRect buttonRect(const QModelIndex& index, Button button) const;

signals:
    // A button of the row at `index` pressed.
    void clicked(const QModelIndex& index, PurchaseRowPainter::Button button);

private:
    QSize buttonSize(const QString& title) const;
    void paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    const ShoppingListModel& model_;
    bool offersExpense_;
    QAbstractItemView* view_;
};
