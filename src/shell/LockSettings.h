#pragma once
// Which locks are configured, read where the settings screen and older versions leave them:
// the passcode part is "Settings" "isPassCode" or a stored code, the Touch ID part "Settings"
// "isTouchId" or the older top-level "isTouchId". Also the two repairs of the settings: a
// passcode switch that is on without a code, and a Touch ID switch on a machine that cannot
// check fingerprints, are switched off (the latter once the machine has answered).
#include "shell/ActivationLockTable.h"

class Authenticator;

class LockSettings {
public:
    static ActivationLockTable::Locks configuredLocks();
    static void switchOffPassCodeWithoutCode();
    static void switchOffTouchIdWhenUnavailable(Authenticator& authenticator);
};
