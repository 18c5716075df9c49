/*
 * Forwards each engine callback to the screen through a QPointer, which becomes null once the
 * widget is destroyed, so calls reaching a bridge the engine still holds afterwards are dropped.
 */
#include "sync/ui/SyncScreenBridge.h"

#include "sync/ui/SyncViewController.h"

SyncScreenBridge::SyncScreenBridge(SyncViewController* screen)
    : screen_(screen)
{
}

void SyncScreenBridge::syncBaseDidExecute(SyncBase&, bool)
{
    if (screen_)
        screen_->syncBaseDidExecute();
}

void SyncScreenBridge::showStatusMessage(const QString& message, quint32 argb)
{
    if (screen_)
        screen_->showStatusMessage(message, argb);
}

void SyncScreenBridge::showProgress(float progress)
{
    if (screen_)
        screen_->showProgress(progress);
}

void SyncScreenBridge::flashSyncResult()
{
    if (screen_)
        screen_->flashSyncResult();
}
