/*
 * A holder wraps a content screen, optionally in a new navigation container, and presents it once
 * as a popover or a form sheet. It learns the screen is gone either from the dismissal's
 * completion or from the screen's destroyed signal. presentedScreenGone acts once: it clears both
 * pointers and, with deallocOnDismiss, deletes the holder later. Until a presentation succeeds,
 * the holder deletes the presented screen in its destructor.
 */
#include "foundation/ui/PopoverHolder.h"

#include "platform/ui/NavigationController.h"

PopoverHolder::PopoverHolder(ViewController* content, bool deallocOnDismiss, Wrapping wrapping)
    : contentController_(content)
    , deallocOnDismiss_(deallocOnDismiss)
{
    if (auto* aware = dynamic_cast<PopoverContentProtocol*>(content))
        aware->setPopoverHolder(this);
    // With NavigationInner, presentedController_ is the new container and contentController_ its
    // root; otherwise both point at the content.
    presentedController_ = wrapping == Wrapping::NavigationInner ? new NavigationController(content) : content;
    presentedController_->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
}

PopoverHolder::~PopoverHolder()
{
    // Only a screen never handed over successfully is deleted here; once presented it belongs to
    // the presentation.
    if (presentedController_ && !presented_)
        delete presentedController_.data();
}

QSize PopoverHolder::popoverContentSize() const
{
    return presentedController_ ? presentedController_->preferredContentSize() : QSize();
}

void PopoverHolder::setPopoverContentSize(const QSize& size)
{
    if (presentedController_)
        presentedController_->setPreferredContentSize(size);
}

bool PopoverHolder::presentPopoverFromAnchorAnimated(ViewController* presenter, QWidget* anchor, bool)
{
    // A second presentation is refused, as is one after the screen was destroyed, since the
    // QPointer is then null.
    if (presented_ || !presentedController_)
        return false;
    presentedController_->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    presentedController_->setPopoverSourceWidget(anchor);
    return present(presenter);
}

bool PopoverHolder::presentAsFormSheetFromAnimated(ViewController* presenter, bool)
{
    if (presented_ || !presentedController_)
        return false;
    presentedController_->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    return present(presenter);
}

bool PopoverHolder::present(ViewController* presenter)
{
    if (!presenter)
        return false;
    // The completion may run after the holder is gone, so it holds a guarded pointer and does
    // nothing then.
    QPointer<PopoverHolder> self(this);
    const bool shown = presenter->present(presentedController_, [self] {
        if (!self || !self->contentController_)
            return;
        if (auto* aware = dynamic_cast<PopoverContentProtocol*>(self->contentController_.data()))
            aware->didPresentPopover(self);
    });
    // A refused presentation leaves presented_ false, so the destructor still deletes the screen.
    if (!shown)
        return false;
    presented_ = true;
    // However the screen goes (dismiss, or a popover closed from outside), it is deleted then.
    connect(presentedController_, &QObject::destroyed, this, &PopoverHolder::presentedScreenGone);
    return true;
}

void PopoverHolder::dismiss()
{
    if (!presented_ || !presentedController_)
        return;
    QPointer<PopoverHolder> self(this);
    // Asked of the presenter, so a screen the content shows on top of itself is not what goes.
    ViewController* presenter = presentedController_->presentingViewController();
    (presenter ? presenter : presentedController_.data())->dismiss([self] {
        if (self)
            self->presentedScreenGone();
    });
}

void PopoverHolder::presentedScreenGone()
{
    // Both the destroyed signal and the dismissal's completion can arrive; finished_ lets only the
    // first act.
    if (finished_)
        return;
    finished_ = true;
    contentController_ = nullptr;
    presentedController_ = nullptr;
    // deleteLater, since this runs from within the holder's own signal or completion callbacks.
    if (deallocOnDismiss_)
        deleteLater();
}
