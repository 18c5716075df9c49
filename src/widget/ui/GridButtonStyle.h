#pragma once
// The look the widget's grid buttons share (the number pad's keys and the template buttons): a
// white face that turns light grey while pressed, no border, the title in a given colour and
// size, and the greys the widget draws its lines and texts in.
#include <QColor>

class QPushButton;

class GridButtonStyle {
public:
    static QColor grey(); // white level 0.3: titles and the amount
    static QColor lightGrey(); // white level 0.9: pressed faces, the lines between cells, borders

    // `leftPadding` > 0 aligns the title left, that far from the edge; 0 centres it.
    static void apply(QPushButton& button, const QColor& titleColor, int pixelSize, int leftPadding = 0);
};
