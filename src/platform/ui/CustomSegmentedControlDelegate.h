#pragma once
// What a tab strip asks of the screen it serves: the button of each segment (titled and sized by
// the screen), and, when the screen wants them, the touches on a segment by index.
class CustomSegmentedControl;
class QAbstractButton;

class CustomSegmentedControlDelegate {
public:
    virtual ~CustomSegmentedControlDelegate() = default;

    // The control takes the button as its child.
    virtual QAbstractButton* buttonFor(CustomSegmentedControl& control, int index) = 0;
    // A segment pressed and released on it.
    virtual void touchUpInsideSegmentIndex(int /*index*/) { }
    // A segment pressed.
    virtual void touchDownAtSegmentIndex(int /*index*/) { }

protected:
    CustomSegmentedControlDelegate() = default;
    CustomSegmentedControlDelegate(const CustomSegmentedControlDelegate&) = default;
    CustomSegmentedControlDelegate& operator=(const CustomSegmentedControlDelegate&) = default;
};
