/*
 * Keeps a scaled image label's frame tracking its parent's size. The constructor records the
 * parent's current size and filters the parent's events. On each parent resize, the change in
 * width and in height is split among that direction's flexible parts by distribute. The new
 * geometry is then set and the recorded size replaced.
 */
#include "foundation/ui/AutoresizingImageView.h"

#include <QEvent>

#include <array>

namespace {

// The three parts of one direction after the whole grew by `change`.
std::array<int, 3> distribute(std::array<int, 3> parts, std::array<bool, 3> flexible, int change)
{
    int flexibleLength = 0;
    int flexibleCount = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (flexible[i]) {
            flexibleLength += parts[i];
            ++flexibleCount;
        }
    }
    // With nothing flexible, every part keeps its length, so the frame neither moves nor resizes
    // in this direction.
    if (flexibleCount == 0)
        return parts;
    int given = 0;
    int last = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!flexible[i])
            continue;
        // Each flexible part grows in proportion to its length, or evenly when all of them are
        // zero long; e.g. parts {10,80,10}, all flexible, change 25, give shares 2, 20 and 2.
        const int share = flexibleLength > 0 ? change * parts[i] / flexibleLength : change / flexibleCount;
        parts[i] += share;
        given += share;
        last = int(i);
    }
    // The integer-division remainder goes to the last flexible part, so the parts still sum to the
    // new whole: above, 1 is left over and the parts become {12,100,13}.
    parts[size_t(last)] += change - given; // rounding stays inside the frame
    return parts;
}

} // namespace

AutoresizingImageView::AutoresizingImageView(QWidget* parent, const QRect& frame, int flexible)
    : QLabel(parent)
    , flexible_(flexible)
    , parentSize_(parent->size())
{
    setGeometry(frame);
    setScaledContents(true);
    // Every later change is measured from parentSize_, so it must hold the parent's size at the
    // moment the filter starts.
    parent->installEventFilter(this);
}

bool AutoresizingImageView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const QSize now = parentWidget()->size();
        const QRect frame = geometry();
        const auto across =
            distribute({frame.x(), frame.width(), parentSize_.width() - frame.x() - frame.width()},
                       {bool(flexible_ & LeftMargin), bool(flexible_ & Width), bool(flexible_ & RightMargin)},
                       now.width() - parentSize_.width());
        // Vertically only the top margin can flex, so a taller or shorter parent moves the view
        // down or up but never changes its height.
        const auto down = distribute({frame.y(), frame.height(), parentSize_.height() - frame.y() - frame.height()},
                                     {bool(flexible_ & TopMargin), false, false}, now.height() - parentSize_.height());
        setGeometry(across[0], down[0], across[1], down[1]);
        // Storing the new size makes the next resize count only its own change.
        parentSize_ = now;
    }
    // The event is passed on, never consumed.
    return QLabel::eventFilter(watched, event);
}
