/*
 * Builds parentless segment buttons whose style sheet rounds only the outer corners, and a divider
 * one pixel wide; the caller parents and places both.
 */
#include "platform/ui/SegmentButton.h"

#include <QPixmap>
#include <QString>
#include <QToolButton>

QAbstractButton* SegmentButton::make(const QString& title, int index, int count, QSize size)
{
    auto* button = new QToolButton;
    button->setText(title);
    button->resize(size);
    // The rounded ends stand for the caps of the strip's two ends.
    const QString left = index == 0 ? QStringLiteral("6px") : QStringLiteral("0px");
    // With count 1 the single segment is both first and last, so all four corners are rounded.
    const QString right = index == count - 1 ? QStringLiteral("6px") : QStringLiteral("0px");
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid rgb(63,122,191); background: rgb(246,246,246);"
                       " border-top-left-radius: %1; border-bottom-left-radius: %1;"
                       " border-top-right-radius: %2; border-bottom-right-radius: %2; }"
                       " QToolButton:checked, QToolButton:pressed { background: rgb(178,210,245); }")
            .arg(left, right));
    // It has no parent yet: whatever widget takes it owns it.
    return button;
}

QPixmap SegmentButton::divider()
{
    QPixmap line(1, 29);
    line.fill(QColor(63, 122, 191));
    return line;
}
