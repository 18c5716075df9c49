#pragma once
// What becoming active again does about the lock, from the locks that are configured and how
// long the application was not active: within the grace period the cover is taken away, after
// it the configured lock is asked for. A pure decision, so every case is a row of a table.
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
    static std::vector<Step> stepsFor(Locks locks, std::optional<double> secondsAway, bool tablet = false);
};
