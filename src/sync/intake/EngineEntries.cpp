/*
 * Queues two kinds of input that arrive outside a run on the engine's queue: a receipt code stored
 * as a waiting item and optionally followed by a run, and the widget payment import, which
 * announces changed records and balances when it fully succeeds. Both blocks capture the manager
 * by reference, so it has to outlive the queued work.
 */
#include "sync/intake/EngineEntries.h"

#include "foundation/GlobalState.h"
#include "platform/DispatchQueue.h"
#include "store/common/StoreEvents.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/SmsHistoryItems.h"
#include "sync/protocol/SyncLog.h"

void EngineEntries::addQRCode(DispatchQueue& dbqueue, CoreDataManage& dbManager, const QString& code,
                              std::function<void()> startRun)
{
    dbqueue.async([&dbManager, code, startRun = std::move(startRun)] {
        const StoreStatus stored = SmsHistoryItems(dbManager).addQRCodeWithStatus(code, SmsHistoryItems::waiting);
        // A failed store is only logged, and the run is still started.
        if (!stored)
            qCWarning(lwSync) << "receipt code not stored:" << stored.error().message;
        // The user is checked when the block runs, not when it was queued.
        if (currentUserId() != demoUserId && startRun)
            startRun();
    });
}

void EngineEntries::loadWidgetOperations(DispatchQueue& dbqueue, CoreDataManage& dbManager, WidgetPaymentImport import,
                                         std::shared_ptr<const FastOperationsDataSource> dataSource)
{
    // Without an import function nothing is queued.
    if (!import)
        return;
    dbqueue.async([&dbManager, import = std::move(import), dataSource = std::move(dataSource)] {
        // A partial import announces nothing.
        if (import(dbManager, dataSource))
            StoreEvents::shared().announce(StoreEvents::records | StoreEvents::balances);
    });
}
