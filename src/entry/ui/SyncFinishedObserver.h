#pragma once
// Keeps a screen's lists current: while it lives, `reload` runs on the screen's (main) thread
// after every synchronisation and every other screen's write (LWNotificationSyncFinished).
#include <functional>

class QObject;

class SyncFinishedObserver {
public:
    SyncFinishedObserver(QObject* screen, std::function<void()> reload);
    ~SyncFinishedObserver();
    SyncFinishedObserver(const SyncFinishedObserver&) = delete;
    SyncFinishedObserver& operator=(const SyncFinishedObserver&) = delete;
};
