#include "sync/intake/EngineEntries.h"

#include "entry/core/FastOperationsLoader.h"
#include "foundation/GlobalState.h"
#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/SmsHistoryItems.h"

#include <QDebug>

void EngineEntries::addQRCode(DispatchQueue& dbqueue, CoreDataManage& dbManager, const QString& code,
                              std::function<void()> startRun)
{
    dbqueue.async([&dbManager, code, startRun = std::move(startRun)] {
        const StoreStatus stored = SmsHistoryItems(dbManager).addQRCodeWithStatus(code, SmsHistoryItems::waiting);
        if (!stored)
            qWarning() << "receipt code not stored:" << stored.error().message;
        if (currentUserId() != demoUserId && startRun)
            startRun();
    });
}

void EngineEntries::loadWidgetOperations(DispatchQueue& dbqueue, CoreDataManage& dbManager,
                                         std::shared_ptr<const FastOperationsDataSource> dataSource)
{
    dbqueue.async([&dbManager, dataSource = std::move(dataSource)] {
        if (FastOperationsLoader(dbManager, dataSource).loadFastOperations())
            NotificationCenter::defaultCenter().postOnMainThread(QStringLiteral("LWNotificationSyncFinished"));
    });
}
