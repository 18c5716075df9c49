#pragma once
// A row of tab buttons with a divider image between each two, working as a tab bar. Its delegate
// supplies the buttons and hears the touches; the control marks the touched button as the
// selected one (its checked state), but never changes `selectedSegmentIndex` itself: the delegate
// decides what a touch selects. A press marks and reports a touch down, a release on the button
// marks and reports a touch up inside; a touch that leaves the button or is let go off it marks
// the selected segment again, so the mark never differs from what the screen shows.
#include "platform/ui/ScreenPresenter.h"

#include <QList>
#include <QWidget>

class CustomSegmentedControlDelegate;
class QAbstractButton;
class QPixmap;

class CustomSegmentedControl final : public QWidget {
    Q_OBJECT
public:
    // Lays the delegate's buttons out side by side at their own widths (on the tablet 11 points
    // lower than the delegate made them), in the idiom's title font; the first starts marked.
    CustomSegmentedControl(int segmentCount, const QPixmap& dividerImage, CustomSegmentedControlDelegate& delegate,
                           ScreenPresenter::Idiom idiom, QWidget* parent = nullptr);

    const QList<QAbstractButton*>& buttons() const { return buttons_; }
    // The button of a segment; none past the last.
    QAbstractButton* buttonAt(int index) const { return buttons_.value(index); }

    int selectedSegmentIndex() const { return selectedSegmentIndex_; }
    void setSelectedSegmentIndex(int index) { selectedSegmentIndex_ = index; }

    // Marks the segment's button as the selected one and unmarks every other.
    void dimAllButtonsExceptNum(int index);

private:
    // As dimAllButtonsExceptNum, and the marked button's title takes the touched colour.
    void dimAllButtonsExcept(QAbstractButton* button);
    void touchDownAction(QAbstractButton* button);
    void touchUpInsideAction(QAbstractButton* button);
    void otherTouchesAction();
    // Hears the buttons' releases off themselves, which they report with no signal.
    bool eventFilter(QObject* watched, QEvent* event) override;

    CustomSegmentedControlDelegate& delegate_;
    QList<QAbstractButton*> buttons_;
    int selectedSegmentIndex_ = 0;
};
