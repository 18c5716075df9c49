#include "shell/ActivationLockTable.h"

std::vector<ActivationLockTable::Step> ActivationLockTable::stepsFor(Locks locks, std::optional<double> secondsAway)
{
    const bool both = locks.passcode && locks.touchId;
    if (!secondsAway) {
        // Since launch the front screen decides; only a configuration without biometrics
        // takes the cover away here.
        if (locks.touchId)
            return {};
        return {Step::removeBackgroundView};
    }
    if (*secondsAway < graceSeconds)
        return {Step::removeBackgroundView};
    if (both)
        return {Step::pinAndTouchIdBothEnabled};
    if (locks.passcode)
        return {Step::removeBackgroundView, Step::pinCodeEnabled};
    if (locks.touchId)
        return {Step::touchIdEnabled};
    return {Step::removeBackgroundView};
}
