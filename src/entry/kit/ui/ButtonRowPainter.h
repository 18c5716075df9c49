#pragma once
// Paints a list's rows, and the rows it is told are button rows as a push button centred in the
// row with the row's text. A press and a release on the button (not beside it, nor a press
// dragged off it) is a press of the button, and so is Space while the row is the list's current
// one; the row itself is never tapped that way.
#include "platform/ui/RowButtonHold.h"
#include "platform/ui/TableItemDelegate.h"

#include <functional>

class ButtonRowPainter final : public TableItemDelegate {
    Q_OBJECT
public:
    using IsButtonRow = std::function<bool(const QModelIndex& index)>;
    ButtonRowPainter(IsButtonRow isButtonRow, std::function<void()> pressed, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a button row drawn in `cellRect` has its button.
    static QRect buttonRect(const QRect& cellRect);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    IsButtonRow isButtonRow_;
    std::function<void()> pressed_;
    // The button a press landed on, until the release.
    RowButtonHold hold_;
};
