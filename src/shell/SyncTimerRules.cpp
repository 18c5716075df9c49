/*
 * Decides from the logged-in user and the configured interval whether a sync timer runs and
 * whether going to the background starts a sync.
 */
#include "shell/SyncTimerRules.h"

#include "foundation/UserIdent.h"
#include "store/entities/User.h"

bool SyncTimerRules::isDemo(const QString& identString)
{
    return UserIdent::idFromString(identString) == User::demoUserId;
}

std::optional<int> SyncTimerRules::timerPeriod(const QString& identString, int interval)
{
    // For example, 300 gives a 300-second timer, while 0, -1, a demo user or an empty ident give
    // none.
    if (identString.isEmpty() || isDemo(identString) || interval < 1)
        return std::nullopt;
    return interval;
}

bool SyncTimerRules::synchronizesOnEnteringBackground(const QString& identString, int interval)
{
    // Any negative interval counts here, not only -1.
    return !identString.isEmpty() && !isDemo(identString) && interval < 0;
}
