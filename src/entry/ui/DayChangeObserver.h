#pragma once
// Keeps what a screen calls "today" true: while it lives, `followDay` runs on the screen's (main)
// thread when a new day begins under the running application (LWNotificationUpdateDate, which
// the application posts at local midnight).
#include "entry/kit/ui/ScreenNotificationObserver.h"
#include "foundation/NotificationNames.h"

class DayChangeObserver final : public ScreenNotificationObserver {
public:
    DayChangeObserver(QObject* screen, std::function<void()> followDay)
        : ScreenNotificationObserver(screen, NotificationNames::updateDate, std::move(followDay))
    {
    }
};
