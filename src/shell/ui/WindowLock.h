#pragma once
// The lock's layers over the window's content: the cover, a plain sheet that hides the content
// while the application is not active or a fingerprint is checked, and the passcode view,
// made on first use and kept for the process. Both follow the size of the content they cover.
// While either is up, no other window of the application shows or takes input (sheets, popovers,
// alerts, menus): a curtain hides them until the lock is gone, and only the passcode view's own
// alerts pass. So the passcode view is in front however it was asked for, from a settings sheet
// too. The click that brings a covered window back only brings it back: the cover going, the
// window drops that click. The keys stay with the layer in front; the control under it that held
// them before, or asked for them meanwhile (a screen a link opened), has them once the lock is
// gone, or, when that control was deleted or hidden meanwhile, its screen's first control (the
// window's first, the screen gone too, or no control having held them). Whoever listens hears
// when the passcode has opened the lock.
#include "platform/ui/ReturningClickGuard.h"
#include "platform/ui/WindowCurtain.h"
#include "shell/LockScreens.h"
#include "shell/ui/PassCode.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class ViewController;

class WindowLock final : public QObject, public LockScreens {
    Q_OBJECT
public:
    // `content`: what the layers cover; they are its children and go with it.
    explicit WindowLock(QWidget& content);

    void setBackgroundView() override;
    void removeBackgroundView() override;
    void invokePassCodeView() override;
    bool isPassCodeViewShown() const override;

    // Runs each time the right code has been entered and the passcode view closed.
    void setPassCodeCompleted(std::function<void()> completed) { passCodeCompleted_ = std::move(completed); }

    bool isCovered() const { return !cover_.isNull(); }
    // None before the view was first asked for.
    PassCode* passCode() const { return passCode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseLayers();
    // The curtain is drawn while a layer is up, and lifted once none is left.
    void followLayers();
    bool isLocked() const;
    bool isPassCodeAlert(const QWidget& window) const;
    // A control of the screens the layers cover, not of a layer.
    bool isUnderLayers(const QWidget* widget) const;
    // The control of the layer in front that takes the keys.
    QWidget* layerKeys() const;
    // Before a layer takes the keys: the content's control holding them is kept for later.
    void keepKeys();
    // A control under the lock that took the keys gets them once the lock is gone.
    void keysToLayer(QWidget* now);
    // `control` (and the screen it is on) gets the keys once the lock is gone.
    void keepForAfterLock(QWidget* control);
    void giveKeysBack();

    QWidget& content_;
    QPointer<QWidget> cover_;
    QPointer<PassCode> passCode_;
    std::function<void()> passCodeCompleted_;
    QPointer<QWidget> keysAfterLock_;
    QPointer<ViewController> screenAfterLock_;
    // A layer took the keys: they come back to the screens once the lock is gone.
    bool layersTookKeys_ = false;
    WindowCurtain curtain_;
    ReturningClickGuard returningClick_;
};
