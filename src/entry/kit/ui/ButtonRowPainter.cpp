#include "entry/kit/ui/ButtonRowPainter.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const QSize buttonSize(150, 30);
} // namespace

ButtonRowPainter::ButtonRowPainter(IsButtonRow isButtonRow, std::function<void()> pressed, QObject* parent)
    : TableItemDelegate(parent)
    , isButtonRow_(std::move(isButtonRow))
    , pressed_(std::move(pressed))
{
}

QRect ButtonRowPainter::buttonRect(const QRect& cellRect)
{
    QRect button(QPoint(), buttonSize);
    button.moveCenter(cellRect.center());
    return button;
}

void ButtonRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isButtonRow_(index)) {
        TableItemDelegate::paint(painter, option, index);
        return;
    }
    hold_.paint(painter, option.widget, buttonRect(option.rect), index.data().toString(), index, 0);
}

bool ButtonRowPainter::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (!isButtonRow_(index))
        return TableItemDelegate::editorEvent(event, model, option, index);
    // Space on the button's row, when the keys have brought the list there, presses it too.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        pressed_();
        return true;
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return TableItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool onButton =
        mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint());
    bool click = false;
    if (!press)
        click = hold_.release(index, onButton ? std::optional(0) : std::nullopt);
    else if (onButton)
        hold_.press(index, 0);
    else
        hold_.drop();
    // The button is drawn pressed while held.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        view->viewport()->update(option.rect);
    if (click)
        pressed_();
    return true;
}
