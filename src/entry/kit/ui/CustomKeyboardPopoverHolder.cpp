/*
 * Presents the tablet amount keyboard in a popover anchored to the edited field. It keeps guarded
 * pointers to the popover and its keyboard, so popoverVisible and keyboardView turn false or null
 * once either is destroyed.
 */
#include "entry/kit/ui/CustomKeyboardPopoverHolder.h"

#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "platform/ui/ViewController.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int keyboardTop = 13;
} // namespace

void CustomKeyboardPopoverHolder::showPopoverToTextField(QLineEdit* field, TextFieldDelegate* delegate,
                                                         ViewController& from)
{
    // A second call while the popover is up keeps the first popover and its field.
    if (popoverVisible())
        return;
    auto* controller = new ViewController;
    controller->setStyleSheet(QStringLiteral("background-color: rgb(50, 49, 49);"));
    auto* keyboard = new CustomTextFieldKeyboard(ScreenPresenter::Idiom::tablet, controller);
    auto* layout = new QVBoxLayout(controller);
    layout->setContentsMargins(0, keyboardTop, 0, 0);
    layout->addWidget(keyboard);
    controller->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    // The top margin is added to the preferred size so the keyboard keeps its full hint height; a
    // tablet hint of 436 x 196 gives 436 x 209.
    controller->setPreferredContentSize(keyboard->sizeHint() + QSize(0, keyboardTop));
    controller->setPopoverSourceWidget(field);
    controller->setPopoverPassesClicks(true);
    // If presenting fails, the controller is deleted with the keyboard it parents, and nothing is
    // remembered.
    if (!from.present(controller)) {
        delete controller;
        return;
    }
    keyboard->fieldBeginEditing(field, delegate);
    controller->installEventFilter(keyboard); // the popover holds the keyboard focus while it is open
    keybController_ = controller;
    keyboardView_ = keyboard;
}

void CustomKeyboardPopoverHolder::dismissPopover()
{
    if (popoverVisible())
        keybController_->dismiss();
}

bool CustomKeyboardPopoverHolder::popoverVisible() const
{
    // A controller that is still alive but no longer presented counts as not visible.
    return keybController_ && keybController_->presentingViewController();
}

CustomTextFieldKeyboard* CustomKeyboardPopoverHolder::keyboardView() const
{
    return keyboardView_;
}
