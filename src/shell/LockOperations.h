#pragma once
// The lock operations of the application: asking for the passcode, checking a fingerprint
// (alone, or before the passcode when both locks are on), the cover laid as the application
// stops being active, and what it does about the locks as it becomes active again. A
// fingerprint that is refused or a check the user cancelled ends the process: the lock has no
// other way in. A machine that cannot check fingerprints skips that lock; the cover stays while
// the machine is asked. The cover stays until the check that was asked for has answered: a
// return to the window meanwhile, however quick, neither lifts it nor starts a second check (with
// both locks the passcode is asked once the fingerprint has matched). A check that ended without
// a verdict (no reader, the reader busy or unplugged) leaves the cover too, and the next return
// asks again however soon it comes: for the passcode when one is set, else for the fingerprint.
// Main thread only; the authenticator may answer on another thread.
#include "platform/Authenticator.h"
#include "shell/ActivationLockTable.h"

#include <QObject>

#include <functional>
#include <optional>

class LockScreens;

// A QObject: the authenticator's answers are delivered to it and die with it.
class LockOperations final : public QObject {
public:
    // `exitProcess` ends the process with the given status (tests record it instead).
    // `tablet`: the tablet asks for the passcode at its first activation after launch.
    LockOperations(LockScreens& screens, Authenticator& authenticator, std::function<void(int)> exitProcess,
                   bool tablet);

    // The entry of the settings screen's passcode switch: the passcode view in its current mode.
    void pinCodeEnabled();
    void touchIdEnabled();
    void pinAndTouchIdBothEnabled();
    void apply(const std::vector<ActivationLockTable::Step>& steps);

    // The application stopped being active: the cover hides the window when a lock is set,
    // unless the passcode view already does.
    void applicationWillResignActive();
    // `secondsAway`: since the application last resigned active; none when it has not since launch.
    void applicationDidBecomeActive(std::optional<double> secondsAway);

    // Runs each time the cover has been taken away.
    void setCoverRemoved(std::function<void()> coverRemoved) { coverRemoved_ = std::move(coverRemoved); }

private:
    void removeBackgroundView();
    // Asks whether a fingerprint can be checked here; one of the two runs with the answer.
    void whenReaderAnswers(std::function<void()> available, std::function<void()> unavailable);
    // `then` runs after a fingerprint matched.
    void evaluate(std::function<void()> then);

    LockScreens& screens_;
    Authenticator& authenticator_;
    std::function<void(int)> exitProcess_;
    bool tablet_;
    std::function<void()> coverRemoved_;
    // From asking whether a fingerprint can be checked until the check has answered.
    bool checking_ = false;
    // The last fingerprint check ended without a verdict, and nothing has been asked since.
    bool checkUnanswered_ = false;
};
