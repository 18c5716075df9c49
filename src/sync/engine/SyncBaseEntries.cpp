// The engine's entries for data that arrive outside a run: receipt codes, pasteboard texts and
// the widget's payments. Each stores its data on the engine's queue and never waits for it.
#include "sync/engine/SyncBase.h"

#include "sync/intake/EngineEntries.h"

void SyncBase::addQRCode(const QString& code)
{
    EngineEntries::addQRCode(dbqueue(), dbManager(), code, [this] { executeSynchronization(); });
}

void SyncBase::synchronizePasteboardText(const QString& text)
{
    if (const auto taken = pasteboard_.takeText(text))
        PasteboardSmsQueue::queue(dbqueue(), dbManager(), *taken);
}

void SyncBase::loadWidgetOperations(std::shared_ptr<const FastOperationsDataSource> dataSource)
{
    EngineEntries::loadWidgetOperations(dbqueue(), dbManager(), widgetPaymentImport_, std::move(dataSource));
}
