/*
 * Installs itself as an event filter on each watched field and calls the open callback on a
 * focus-in or on a click's release. It asks the shown callback so that it does not reopen the
 * keyboard for the field it already serves.
 */
#include "entry/kit/ui/AmountFieldOpener.h"

#include "entry/kit/ui/CustomTextFieldKeyboard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

AmountFieldOpener::AmountFieldOpener(std::function<const CustomTextFieldKeyboard*()> shown,
                                     std::function<void(QLineEdit*)> open, QObject* parent)
    : QObject(parent)
    , shown_(std::move(shown))
    , open_(std::move(open))
{
}

void AmountFieldOpener::watch(QLineEdit& field)
{
    field.installEventFilter(this);
}

bool AmountFieldOpener::eventFilter(QObject* watched, QEvent* event)
{
    // Only the watched fields come here; one being destroyed is a field no more.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Popup and active-window reasons mean the focus only came back, so they are ignored.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            open_(static_cast<QLineEdit*>(watched));
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const CustomTextFieldKeyboard* open = shown_();
        // A release opens the keyboard unless one is visible for this same field.
        if (!open || !open->isVisible() || open->field() != watched)
            open_(static_cast<QLineEdit*>(watched));
    }
    // The event is passed on, so the field still handles focus and clicks itself.
    return QObject::eventFilter(watched, event);
}
