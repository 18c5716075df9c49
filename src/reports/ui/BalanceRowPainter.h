#pragma once
// Paints the rows of the balance list as any table row, with an arrow before the name of each
// place and of the total (before the place's icon): as tall as the row's letters, pointing at the
// name while the row is closed and turned a quarter down, to its lines, while it is open. A
// closed row shows no sums, so without the arrow it would look like an empty one. The arrow is
// part of the row's picture, so a chosen row is marked under it as under its name.
#include "platform/ui/TableItemDelegate.h"

class BalanceModel;
class QAbstractItemView;

class BalanceRowPainter final : public TableItemDelegate {
    Q_OBJECT
public:
    // The rows of `model` in `view`, which owns the painter.
    BalanceRowPainter(const BalanceModel& model, QAbstractItemView* view);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const BalanceModel& model_;
};
