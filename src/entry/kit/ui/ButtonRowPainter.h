#pragma once
// Paints a list's rows, and the rows it is told are button rows as a push button centred in the
// row with the row's text. The button is pressed as the table view presses the buttons painted in
// its rows (a press and a release on it, or the keys); the row itself is never tapped that way.
#include "platform/ui/TableItemDelegate.h"

#include <functional>

class ButtonRowPainter final : public TableItemDelegate {
    Q_OBJECT
public:
    using IsButtonRow = std::function<bool(const QModelIndex& index)>;
    ButtonRowPainter(IsButtonRow isButtonRow, std::function<void()> pressed, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<RowButton> rowButtons(const QModelIndex& index, const QRect& cellRect) const override;

    // Where a button row drawn in `cellRect` has its button.
    static QRect buttonRect(const QRect& cellRect);

private:
    IsButtonRow isButtonRow_;
};
