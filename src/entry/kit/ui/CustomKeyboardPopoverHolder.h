#pragma once
// The tablet's way of showing the amount keyboard: in a popover under the field that is being
// edited, the field and the rest of the screen staying usable: a click outside closes it and does
// what it was aimed at, so no control takes two clicks while the keyboard is up.
#include <QPointer>

class CustomTextFieldKeyboard;
class QLineEdit;
class TextFieldDelegate;
class ViewController;

class CustomKeyboardPopoverHolder {
public:
    void showPopoverToTextField(QLineEdit* field, TextFieldDelegate* delegate, ViewController& from);
    void dismissPopover();
    bool popoverVisible() const;
    // The keyboard on screen, if any.
    CustomTextFieldKeyboard* keyboardView() const;

private:
    QPointer<ViewController> keybController_;
    QPointer<CustomTextFieldKeyboard> keyboardView_;
};
