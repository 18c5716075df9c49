#pragma once
// Runs a screen's reaction to one notification on the screen's (main) thread for as long as the
// observer lives; the screens hold one per notification they follow.
#include <QLatin1String>

#include <functional>

class QObject;

class ScreenNotificationObserver {
public:
    ScreenNotificationObserver(QObject* screen, QLatin1String name, std::function<void()> reaction);
    ~ScreenNotificationObserver();
    ScreenNotificationObserver(const ScreenNotificationObserver&) = delete;
    ScreenNotificationObserver& operator=(const ScreenNotificationObserver&) = delete;
};
