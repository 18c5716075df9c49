/*
 * Registers with the default notification center under this object's address and removes that
 * registration in the destructor, so the reaction runs only while the observer lives.
 */
#include "entry/kit/ui/ScreenNotificationObserver.h"

#include "platform/NotificationCenter.h"

ScreenNotificationObserver::ScreenNotificationObserver(QObject* screen, QLatin1String name,
                                                       std::function<void()> reaction)
{
    // The notification itself is dropped; the reaction takes no arguments.
    NotificationCenter::defaultCenter().addObserver(
        this, name, [reaction = std::move(reaction)](const Notification&) { reaction(); }, screen);
}

ScreenNotificationObserver::~ScreenNotificationObserver()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}
