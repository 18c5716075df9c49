#pragma once
// The engine's entries for data that arrive outside a run, each queued on the engine's queue
// with its store manager and never waited for: a receipt QR code (stored as a waiting receipt
// item, then an automatic run unless the user is the demo account) and the import of the
// payments entered in the widget (the screens are told when records were added).
#include <QString>

#include <functional>
#include <memory>

class CoreDataManage;
class DispatchQueue;
class FastOperationsDataSource;

class EngineEntries {
public:
    static constexpr qint64 demoUserId = 539;

    // The code is stored as it came: what it holds is for the service's parser to judge.
    // `startRun` runs on the engine's queue after the code is stored (not for the demo user).
    static void addQRCode(DispatchQueue& dbqueue, CoreDataManage& dbManager, const QString& code,
                          std::function<void()> startRun);

    // Imports the waiting widget payments (ids no longer offered by `dataSource`, when given,
    // become its defaults); when every one became a record, LWNotificationSyncFinished is posted
    // on the main queue. (Committed records are visible to every connection at its next read,
    // so no store context has to be refreshed.)
    static void loadWidgetOperations(DispatchQueue& dbqueue, CoreDataManage& dbManager,
                                     std::shared_ptr<const FastOperationsDataSource> dataSource);
};
