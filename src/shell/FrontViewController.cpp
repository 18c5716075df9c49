#include "shell/FrontViewController.h"

#include "foundation/GlobalState.h"
#include "platform/MainQueue.h"
#include "shell/LockOperations.h"
#include "shell/LockSettings.h"
#include "shell/WindowRoots.h"

FrontViewController::FrontViewController(WindowRoots& roots, LockOperations& lock)
    : roots_(roots)
    , lock_(lock)
{
}

void FrontViewController::viewDidAppear()
{
    LockSettings::switchOffPassCodeWithoutCode();
    const ActivationLockTable::Locks locks = LockSettings::configuredLocks();
    MainQueue::async(this, [this, locks] {
        if (locks.passcode && locks.touchId) {
            lock_.pinAndTouchIdBothEnabled();
        } else if (locks.passcode) {
            showLoginUnlessLoggedIn();
            lock_.pinCodeEnabled();
        } else if (locks.touchId) {
            lock_.touchIdEnabled();
        } else {
            showLoginUnlessLoggedIn();
        }
    });
}

void FrontViewController::showLoginUnlessLoggedIn()
{
    // A remembered password logs in as the login screen loads, before this decision runs; what
    // that login put up stays, the main screen or a screen in its place (on a phone, the
    // introduction of a new feature).
    if (currentUserIdentString().isEmpty())
        roots_.setLoginViewAsRoot();
}
