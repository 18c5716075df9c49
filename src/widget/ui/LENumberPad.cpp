/*
 * Creates the twelve key buttons and places them by hand from GridCells on each resize, over a
 * light grey ground that fills the 1-pixel gaps.
 */
#include "widget/ui/LENumberPad.h"

#include "widget/GridCells.h"
#include "widget/NumberPadKeys.h"
#include "widget/ui/GridButtonStyle.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>

LENumberPad::LENumberPad(const QString& decimalSeparator, QWidget* parent)
    : QWidget(parent)
{
    QPalette ground = palette();
    ground.setColor(QPalette::Window, GridButtonStyle::lightGrey());
    setPalette(ground);
    // Without autofill the Window colour would not be painted, and the gaps would not show as
    // lines.
    setAutoFillBackground(true);
    for (int index = 0; index < NumberPadKeys::count; ++index) {
        auto* key = new QPushButton(NumberPadKeys::title(index, decimalSeparator), this);
        GridButtonStyle::apply(
            *key, index == NumberPadKeys::clearKey ? QColor::fromRgbF(1.0f, 0.5f, 0.0f) : GridButtonStyle::grey(), 30);
        connect(key, &QPushButton::clicked, this, [this, index] { emit keyPressed(index); });
        keys_.push_back(key);
    }
}

void LENumberPad::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const std::vector<QRect> cells = GridCells::padKeys(size(), NumberPadKeys::columns, NumberPadKeys::rows);
    for (std::size_t index = 0; index < keys_.size(); ++index)
        keys_[index]->setGeometry(cells[index]);
}
