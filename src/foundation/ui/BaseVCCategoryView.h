#pragma once
// The view parts of the screens' shared extension (its text and date parts are
// foundation/BaseVCCategory): a separator line in a cell, underlines under label texts, the
// x where a label's text starts, and clearing a control's highlight. Main thread only.
#include <QRect>

class QAbstractButton;
class QLabel;
class QWidget;

class BaseVCCategoryView {
public:
    // A grey line at x 20, width 280, just below the cell's bottom edge; it keeps its margins
    // when the cell is resized.
    static void setSeparatorLineInCell(QWidget* cell);
    // A 1-point line in the text colour, as wide as the text (at most the label), 5 points above
    // the label's bottom; any earlier one is removed first.
    static void makeStrikeUnderFont(QLabel* label);
    static void removeStrikeUnderFont(QLabel* label);
    // Where a text as wide as `rect` starts in the label, in the label's parent's coordinates:
    // by left, centred or right alignment; 0 for any other.
    static float alignmentXRectInLabel(const QRectF& rect, const QLabel* label);
    static void setHighlightedToNo(QAbstractButton* control);
};

// A 1-point line in the text colour under the label's text, 2 points above its bottom, placed by
// the label's alignment; replaces any earlier one.
void underlineLabelText(QLabel* label);
