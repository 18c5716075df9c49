#pragma once
// The look the screens give their tab strips' buttons and dividers: a flat button whose ends are
// rounded only on the strip's first and last segment, light when not selected and blue when
// selected or held down (a press does not darken it further), and a thin blue divider.
#include <QSize>

class QAbstractButton;
class QPixmap;
class QString;

class SegmentButton {
public:
    // The button of segment `index` of `count`, titled and of the given size.
    static QAbstractButton* make(const QString& title, int index, int count, QSize size);
    // The divider placed between two segments.
    static QPixmap divider();
};
