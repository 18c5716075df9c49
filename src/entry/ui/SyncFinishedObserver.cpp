/*
 * Registers this object for the sync-finished notification with the default notification center,
 * and removes that registration when the object is destroyed.
 */
#include "entry/ui/SyncFinishedObserver.h"

#include "foundation/NotificationNames.h"
#include "platform/NotificationCenter.h"

SyncFinishedObserver::SyncFinishedObserver(QObject* screen, std::function<void()> reload)
{
    // The screen is passed as the observer's context object, and reload is moved into the handler,
    // which ignores the notification's contents.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::syncFinished, [reload = std::move(reload)](const Notification&) { reload(); },
        screen);
}

SyncFinishedObserver::~SyncFinishedObserver()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}
