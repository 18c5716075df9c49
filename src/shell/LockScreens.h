#pragma once
// What the lock lays over the window: the cover that hides the content while the application
// is not active or a fingerprint is being checked, and the passcode view. The shell's screens
// draw them; the lock operations only say when.
class LockScreens {
public:
    virtual ~LockScreens() = default;
    // Nothing when the cover is already there.
    virtual void setBackgroundView() = 0;
    virtual void removeBackgroundView() = 0;
    // Shows the passcode view with its first field focused; nothing when it is already up.
    virtual void invokePassCodeView() = 0;
    virtual bool isPassCodeViewShown() const = 0;
};
