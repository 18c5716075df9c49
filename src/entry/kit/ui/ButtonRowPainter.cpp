#include "entry/kit/ui/ButtonRowPainter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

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
    QStyleOptionButton button;
    button.initFrom(option.widget);
    button.rect = buttonRect(option.rect);
    button.text = index.data().toString();
    button.state = QStyle::State_Enabled | (held_ == index ? QStyle::State_Sunken : QStyle::State_Raised);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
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
    const bool pressedHere = held_ == index;
    held_ = press && onButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    // The button is drawn pressed while held.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        view->viewport()->update(option.rect);
    if (press)
        return true;
    if (pressedHere && onButton)
        pressed_();
    return true;
}
