/*
 * Keeps the one held button and the one focused button for a delegate, and paints each button with
 * the state those imply; persistent indexes let both follow their row through model changes.
 */
#include "platform/ui/RowButtonHold.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWidget>

#include <utility>

void RowButtonHold::paint(QPainter* painter, const QWidget* view, const QRect& rect, const QString& title,
                          const QModelIndex& row, int button) const
{
    QStyleOptionButton option;
    if (view)
        option.initFrom(view); // enabled as the list is, in its window's state
    else
        option.state = QStyle::State_Enabled;
    // initFrom copies the list's own focus, which would frame every button; only the focused one
    // gets it back.
    option.state &= ~QStyle::State_HasFocus;
    if (view && view->hasFocus() && focused() == RowButtonRef{row, button})
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // Matched by row and number: holding button 1 of row 3 leaves button 2 of row 3 raised.
    option.state |= button_ == button && row_ == row ? QStyle::State_Sunken : QStyle::State_Raised;
    option.rect = rect;
    option.text = title;
    const QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &option, painter, view);
}

void RowButtonHold::press(const QModelIndex& row, int button)
{
    row_ = row;
    button_ = button;
}

void RowButtonHold::drop()
{
    row_ = QPersistentModelIndex();
    button_.reset();
}

bool RowButtonHold::release(const QModelIndex& row, std::optional<int> button)
{
    // No button under the release, or a different one, ends the hold without a click.
    const bool click = button && button_ == button && row_ == row;
    drop();
    return click;
}

std::optional<RowButtonRef> RowButtonHold::focused() const
{
    return focused_ && focused_->row.isValid() ? focused_ : std::nullopt;
}
