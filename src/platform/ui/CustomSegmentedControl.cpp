/*
 * Lays out the delegate's buttons left to right with a divider label after every button but the
 * last, then sizes the whole control to that strip. Each button's pressed, released and clicked
 * signals, plus an event filter on it, drive the checked mark. Presses and clicks mark the touched
 * button and report its index to the delegate. Releases that are not clicks put the mark back on
 * `selectedSegmentIndex_`, which only the owner sets.
 */
#include "platform/ui/CustomSegmentedControl.h"

#include "platform/ui/CustomSegmentedControlDelegate.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

namespace {

void setTitleColour(QAbstractButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

} // namespace

CustomSegmentedControl::CustomSegmentedControl(int segmentCount, const QPixmap& dividerImage,
                                               CustomSegmentedControlDelegate& delegate, ScreenPresenter::Idiom idiom,
                                               QWidget* parent)
    : QWidget(parent)
    , delegate_(delegate)
{
    const bool tablet = idiom == ScreenPresenter::Idiom::tablet;
    buttons_.reserve(segmentCount);
    QList<QLabel*> dividers;
    int x = 0;
    int height = 0;
    for (int index = 0; index < segmentCount; ++index) {
        QAbstractButton* button = delegate_.buttonFor(*this, index);
        button->setParent(this);
        button->setCheckable(true);
        connect(button, &QAbstractButton::pressed, this, [this, button] { touchDownAction(button); });
        connect(button, &QAbstractButton::released, this, [this] { otherTouchesAction(); });
        connect(button, &QAbstractButton::clicked, this, [this, button] { touchUpInsideAction(button); });
        button->installEventFilter(this);
        buttons_.append(button);
        const QSize size = button->size();
        // Only the height shrinks on the tablet. A 100×44 button becomes 100×33, while the width
        // the delegate gave it is kept.
        button->setFixedSize(size.width(), size.height() - (tablet ? 11 : 0));
        button->move(x, 0);
        QFont font = button->font();
        font.setPixelSize(tablet ? 16 : 14);
        button->setFont(font);
        x += button->width();
        height = std::max(height, button->height());
        // `x` runs through buttons and dividers alike. Three 100-wide buttons with a 2-wide
        // divider image give a control 304 wide.
        if (index + 1 < segmentCount) {
            auto* divider = new QLabel(this);
            divider->setPixmap(dividerImage);
            divider->setScaledContents(true);
            divider->move(x, 0);
            dividers.append(divider);
            x += dividerImage.width();
        }
    }
    // Dividers are sized only after the loop, because the tallest button's height is known only at
    // its end.
    for (QLabel* divider : dividers)
        divider->setFixedSize(dividerImage.width(), height);
    setFixedSize(x, height);
    dimAllButtonsExceptNum(0);
    // The first title starts black, while `dimAllButtonsExcept` later uses a dark grey for a
    // touched button.
    if (!buttons_.isEmpty())
        setTitleColour(buttons_.front(), Qt::black);
}

void CustomSegmentedControl::dimAllButtonsExceptNum(int index)
{
    for (int i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setChecked(i == index);
        if (i != index) // the marked one may be under a press that has yet to end
            buttons_[i]->setDown(false);
    }
}

void CustomSegmentedControl::dimAllButtonsExcept(QAbstractButton* button)
{
    // The index comes from the button's place in `buttons_`, so a button the control did not lay
    // out gives -1 and leaves every button unchecked.
    dimAllButtonsExceptNum(int(buttons_.indexOf(button)));
    setTitleColour(button, QColor(49, 49, 49));
}

void CustomSegmentedControl::touchDownAction(QAbstractButton* button)
{
    dimAllButtonsExcept(button);
    delegate_.touchDownAtSegmentIndex(int(buttons_.indexOf(button)));
}

void CustomSegmentedControl::touchUpInsideAction(QAbstractButton* button)
{
    dimAllButtonsExcept(button);
    // On a release inside the button, Qt emits `released` before `clicked`. The brief re-mark by
    // `otherTouchesAction` is therefore overridden here by the touched button.
    delegate_.touchUpInsideSegmentIndex(int(buttons_.indexOf(button)));
}

void CustomSegmentedControl::otherTouchesAction()
{
    // Restores the mark to whatever the owner last chose, undoing the mark the press put on.
    dimAllButtonsExceptNum(selectedSegmentIndex_);
}

bool CustomSegmentedControl::eventFilter(QObject* watched, QEvent* event)
{
    // A button let go off itself without having been moved off first tells nothing of it.
    if (event->type() == QEvent::MouseButtonRelease) {
        // The filter sees the release before the button handles it, so `isDown` still reflects the
        // press that is ending.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const auto* release = static_cast<QMouseEvent*>(event);
        if (button && button->isDown() && release->button() == Qt::LeftButton &&
            !button->rect().contains(release->position().toPoint()))
            otherTouchesAction();
    }
    return QWidget::eventFilter(watched, event);
}
