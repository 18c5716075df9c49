/*
 * Makes a label act as a button: a left press starting on it and a release inside it emit clicked,
 * the three keys emit it directly, and painting adds the style's focus frame.
 */
#include "platform/ui/PressableLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

PressableLabel::PressableLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // StrongFocus lets both Tab and a click give it the keys.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PressableLabel::mousePressEvent(QMouseEvent* event)
{
    // A press with any other button clears the hold, so its release cannot click.
    held_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void PressableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release dragged outside the label ends the hold without a click.
    const bool click = held_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    held_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void PressableLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Shift still counts; with Ctrl or Alt the key goes to the base class.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PressableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Marks the focus as keyboard-given, so the style draws the frame whichever way the label got
    // the keys.
    frame.state |= QStyle::State_KeyboardFocusChange;
    frame.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}
