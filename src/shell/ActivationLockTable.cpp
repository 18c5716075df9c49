/*
 * Picks the steps by checks in a fixed order. An unanswered fingerprint check comes first, with
 * the passcode ahead of the fingerprint. Next comes the case with no time away since launch, then
 * the grace period, then the configured locks. With no lock set, the only step is removing the
 * cover.
 */
#include "shell/ActivationLockTable.h"

std::vector<ActivationLockTable::Step> ActivationLockTable::stepsFor(Locks locks, std::optional<double> secondsAway,
                                                                     bool tablet, bool checkUnanswered)
{
    if (checkUnanswered && locks.passcode)
        return {Step::removeBackgroundView, Step::pinCodeEnabled};
    if (checkUnanswered && locks.touchId)
        return {Step::touchIdEnabled};
    if (!secondsAway) {
        std::vector<Step> steps;
        if (tablet && locks.passcode)
            steps = {Step::removeBackgroundView, Step::pinCodeEnabled};
        // Since launch the front screen decides; only a configuration without biometrics
        // takes the cover away here.
        if (!locks.touchId)
            steps.push_back(Step::removeBackgroundView);
        return steps;
    }
    // For example, 14.9 seconds away only removes the cover, while 15.0 falls through to the
    // configured locks.
    if (*secondsAway < graceSeconds)
        return {Step::removeBackgroundView};
    if (locks.passcode && locks.touchId)
        return {Step::pinAndTouchIdBothEnabled};
    if (locks.passcode)
        return {Step::removeBackgroundView, Step::pinCodeEnabled};
    if (locks.touchId)
        return {Step::touchIdEnabled};
    return {Step::removeBackgroundView};
}
