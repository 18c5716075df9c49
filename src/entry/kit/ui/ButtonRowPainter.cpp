/*
 * Asks isButtonRow_ about each index: a button row gets one 150 by 30 button centred in the cell,
 * and any other row gets the base delegate's painting. The base class's rowButtonClicked signal
 * calls the pressed callback.
 */
#include "entry/kit/ui/ButtonRowPainter.h"

namespace {
const QSize buttonSize(150, 30);
} // namespace

ButtonRowPainter::ButtonRowPainter(IsButtonRow isButtonRow, std::function<void()> pressed, QObject* parent)
    : TableItemDelegate(parent)
    , isButtonRow_(std::move(isButtonRow))
{
    // Whatever rowButtonClicked carries is dropped, since pressed takes nothing.
    connect(this, &TableItemDelegate::rowButtonClicked, this, [pressed = std::move(pressed)] { pressed(); });
}

QRect ButtonRowPainter::buttonRect(const QRect& cellRect)
{
    QRect button(QPoint(), buttonSize);
    button.moveCenter(cellRect.center());
    return button;
}

std::vector<TableItemDelegate::RowButton> ButtonRowPainter::rowButtons(const QModelIndex& index,
                                                                       const QRect& cellRect) const
{
    if (!isButtonRow_(index))
        return {};
    // A single button carrying the row's display text, placed by buttonRect.
    return {{0, index.data().toString(), buttonRect(cellRect)}};
}

void ButtonRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (isButtonRow_(index))
        paintRowButtons(painter, option, index);
    else
        TableItemDelegate::paint(painter, option, index);
}
