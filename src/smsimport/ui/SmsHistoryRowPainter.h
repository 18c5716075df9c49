#pragma once
// Paints the rows of the SMS history in place of a widget per row: the date and the sum or state
// (in its colour) on the first line, the item's text below it in full, wrapped. A row is as high
// as its text needs at the list's width. Section headers take no room.
#include "smsimport/ui/SmsHistoryRow.h"

#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

class SmsHistoryRowPainter final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // What row `row` shows, none while a reload has not reached the view yet; the list it
    // paints is `view`, which owns the painter.
    using RowAt = std::function<const SmsHistoryRow*(int row)>;
    SmsHistoryRowPainter(RowAt rowAt, QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row's height at the list's width.
    static int heightFor(const SmsHistoryRow& row, int width);

private:
    RowAt rowAt_;
    QAbstractItemView* view_;
};
