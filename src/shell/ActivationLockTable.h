#pragma once
// What becoming active again does about the lock, from the locks that are configured and how
// long the application was not active: within the grace period the cover is taken away, after
// it the configured lock is asked for. The grace period spares only a person whose last check
// passed: after a fingerprint check that ended without a verdict (no reader, the reader busy or
// unplugged) the lock is asked for however short the time away, and with the passcode set it is
// the passcode, the lock that check cannot stand in the way of. A pure decision, so every case
// is a row of a table.
#include <optional>
#include <vector>

class ActivationLockTable {
public:
    static constexpr double graceSeconds = 15.0;

    struct Locks {
        bool passcode = false;
        bool touchId = false;
    };
    enum class Step { removeBackgroundView, pinCodeEnabled, touchIdEnabled, pinAndTouchIdBothEnabled };

    // `secondsAway`: since the application last resigned active; none when it has not since
    // launch. Exactly the grace period counts as past it: a lock asks once too often rather
    // than once too few. The tablet asks for the passcode at its first activation as well.
    // `checkUnanswered`: the last fingerprint check ended without a verdict.
    static std::vector<Step> stepsFor(Locks locks, std::optional<double> secondsAway, bool tablet = false,
                                      bool checkUnanswered = false);
};
