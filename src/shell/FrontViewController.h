#pragma once
// The first decision of a start: which lock the window asks for before anyone logs in. Both
// locks check the fingerprint first and then ask for the passcode over the login screen; the
// passcode alone is asked over the login screen; the fingerprint alone is checked; with no lock
// the login screen is all, unless a remembered password has already logged in. The steps run once
// the current event is done, so the window has been shown when they start.
#include <QObject>

class LockOperations;
class WindowRoots;

// A QObject: the steps it has queued die with it.
class FrontViewController final : public QObject {
public:
    FrontViewController(WindowRoots& roots, LockOperations& lock);

    // The window appeared for the first time.
    void viewDidAppear();

private:
    void showLoginUnlessLoggedIn();

    WindowRoots& roots_;
    LockOperations& lock_;
};
