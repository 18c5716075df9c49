#pragma once
// Paints the rows of a shopping list in place of a widget per row. An item row: the name (green
// to buy, grey bought) over the comment, and at the right the price (grey to buy, red bought)
// with the short currency name and, for a bought item where the application makes expenses,
// "в траты"; in edit mode the row's "Редактировать" button instead. The row of bulk actions:
// "Очистить", "Все куплено" and "Все не куплено" side by side in the middle, or "Нет покупок"
// when the list is empty. Every other row is drawn as any table row. A button takes a press and
// a release on it (neither taps the row) and is drawn pressed between them; Space presses the
// button of an item row that is the list's current one.
#include "platform/ui/RowButtonHold.h"
#include "platform/ui/TableItemDelegate.h"

#include <optional>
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
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the row at `index` shows `button`, in the view's viewport; empty when it shows none.
    QRect buttonRect(const QModelIndex& index, Button button) const;

signals:
    // A press and a release on the same button of the row at `index`.
    void clicked(const QModelIndex& index, PurchaseRowPainter::Button button);

private:
    struct Control {
        Button button;
        QString title;
        QRect rect;
    };

    // The buttons of the row at `index` drawn in `rect`, from the left.
    std::vector<Control> controlsOf(const QModelIndex& index, const QRect& rect) const;
    QSize buttonSize(const QString& title) const;
    void paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintControls(QPainter* painter, const QModelIndex& index, const QRect& rect) const;

    const ShoppingListModel& model_;
    bool offersExpense_;
    QAbstractItemView* view_;
    // The button pressed and not yet released.
    RowButtonHold hold_;
};
