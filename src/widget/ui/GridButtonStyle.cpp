/*
 * Supplies the widget's two greys and styles a grid button with one style sheet covering face,
 * title colour, size, alignment and pressed colour.
 */
#include "widget/ui/GridButtonStyle.h"

#include <QPushButton>

QColor GridButtonStyle::grey()
{
    return QColor::fromRgbF(0.3f, 0.3f, 0.3f);
}

QColor GridButtonStyle::lightGrey()
{
    return QColor::fromRgbF(0.9f, 0.9f, 0.9f);
}

void GridButtonStyle::apply(QPushButton& button, const QColor& titleColor, int pixelSize, int leftPadding)
{
    const QString alignment =
        leftPadding > 0 ? QStringLiteral("text-align: left; padding-left: %1px;").arg(leftPadding) : QString();
    button.setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; border-radius: 0; color: %1; "
                                        "font-size: %2px; %3 } QPushButton:pressed { background: %4; }")
                             .arg(titleColor.name(), QString::number(pixelSize), alignment, lightGrey().name()));
    // A tap then leaves keyboard focus where it was, so typed digits keep reaching the amount
    // field.
    button.setFocusPolicy(Qt::NoFocus);
}
