#pragma once
// Where a run shows its progress: the status label and the progress bar of the synchronisation
// screen, wherever the shell currently shows that screen. The shell registers one with the
// engine; every call is made on the main thread.
#include <QString>

class SyncStatusDisplay {
public:
    virtual ~SyncStatusDisplay() = default;
    // `argb`: the text colour as 0xAARRGGBB.
    virtual void showStatusMessage(const QString& message, quint32 argb) = 0;
    // 0..1
    virtual void showProgress(float progress) = 0;
    // A run stopped before it began (no network): the screen shows the stored outcome again.
    virtual void flashSyncResult() = 0;
};
