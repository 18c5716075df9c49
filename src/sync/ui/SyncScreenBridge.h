#pragma once
// The engine's two ways of talking to the synchronisation screen, held by the engine as shared
// objects while the screen is a widget the window owns: the outcome of a run the screen started
// (SyncBaseDelegate) and the progress and messages of any run (SyncStatusDisplay). Calls made
// after the screen is gone do nothing. Main thread only, like both interfaces.
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncStatusDisplay.h"

#include <QPointer>

class SyncViewController;

class SyncScreenBridge final : public SyncBaseDelegate, public SyncStatusDisplay {
public:
    explicit SyncScreenBridge(SyncViewController* screen);

    void syncBaseDidExecute(SyncBase& engine, bool success) override;
    void showStatusMessage(const QString& message, quint32 argb) override;
    void showProgress(float progress) override;
    void flashSyncResult() override;

private:
    QPointer<SyncViewController> screen_;
};
