#pragma once
// Shows a content screen as a popover (the tablet's pickers) or a form sheet, and keeps itself
// alive while the screen is shown. A holder made with `deallocOnDismiss` deletes itself once its
// screen is gone, however it went (dismissed, or a popover closed by a click outside it); one
// made without stays with its creator. A holder presents once. The presented screen belongs to
// the presentation once shown; a holder that never presented deletes the screen it was given.
#include "platform/ui/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class PopoverHolder;

// What a content screen may take part in; both have empty defaults.
class PopoverContentProtocol {
public:
    virtual ~PopoverContentProtocol() = default;
    // Given when the holder is made, so the content can close it.
    virtual void setPopoverHolder(PopoverHolder*) { }
    // Called once the presentation has finished.
    virtual void didPresentPopover(PopoverHolder*) { }
};

class PopoverHolder final : public QObject {
    Q_OBJECT
public:
    enum class Wrapping { Direct, NavigationInner };

    // initWithContentController:dealloc: (Direct) and initWithNavigationInnerController:dealloc:
    // (NavigationInner: the content is the root of a new navigation container, so it has a bar).
    PopoverHolder(ViewController* content, bool deallocOnDismiss, Wrapping wrapping = Wrapping::Direct);
    ~PopoverHolder() override;

    ViewController* contentController() const { return contentController_; }
    ViewController* presentedController() const { return presentedController_; }
    bool deallocOnDismiss() const { return deallocOnDismiss_; }

    QSize popoverContentSize() const;
    void setPopoverContentSize(const QSize& size);

    // Presents from `presenter` as a popover pointing at `anchor`; false when this holder has
    // presented already or the presenter is showing something else. Transitions are not animated.
    bool presentPopoverFromAnchorAnimated(ViewController* presenter, QWidget* anchor, bool animated = true);
    bool presentAsFormSheetFromAnimated(ViewController* presenter, bool animated = true);
    void dismiss();

private:
    bool present(ViewController* presenter);
    void presentedScreenGone();

    QPointer<ViewController> contentController_;
    QPointer<ViewController> presentedController_;
    bool deallocOnDismiss_;
    bool presented_ = false;
    bool finished_ = false;
};
