#pragma once
// Keeps a screen's lists current: while it lives, `reload` runs on the screen's (main) thread
// after every synchronisation and every other screen's write (LWNotificationSyncFinished).
#include "entry/kit/ui/ScreenNotificationObserver.h"
#include "foundation/NotificationNames.h"

class SyncFinishedObserver final : public ScreenNotificationObserver {
public:
    SyncFinishedObserver(QObject* screen, std::function<void()> reload)
        : ScreenNotificationObserver(screen, NotificationNames::syncFinished, std::move(reload))
    {
    }
};
