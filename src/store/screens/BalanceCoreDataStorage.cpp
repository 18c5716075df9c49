#include "store/screens/BalanceCoreDataStorage.h"

#include "platform/DispatchQueue.h"
#include "platform/OffMainThread.h"
#include "store/screens/BalanceCsvExport.h"
#include "store/screens/CsvCreatingDelegate.h"
#include "store/sqlite/StoreLog.h"

#include <QObject>
#include <QStandardPaths>

#include <utility>

BalanceCoreDataStorage::BalanceCoreDataStorage(QString storeDirectory)
    : BaseCoreDataStorage(std::move(storeDirectory),
                          // The queue's blocks hold nothing but the store connection, so a screen's
                          // write runs on the screen's own thread while the queue is idle.
                          std::make_unique<DispatchQueue>(QLatin1String(queueLabel),
                                                          DispatchQueue::SyncBlocks::runOnCallerWhenIdle))
{
    // Opened now, on the storage's queue; a failure is kept and answered to every later call.
    dispatchBlock([this] { (void)connection(); });
}

void BalanceCoreDataStorage::writeDataToCSVFormat(QObject* delegate)
{
    writeDataToCSVFormat(delegate, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void BalanceCoreDataStorage::writeDataToCSVFormat(QObject* delegate, const QString& directory)
{
    // Written: the file's path; not written: why.
    using Outcome = std::pair<bool, QString>;
    OffMainThread::onQueue(
        *storageQueue(), delegate,
        [this, directory]() -> Outcome {
            auto opened = connection();
            if (!opened)
                return {false, opened.error().message};
            auto written = BalanceCsvExport(*opened.value()).writeDataToCSVFormat(directory);
            if (!written) {
                qCWarning(lwStore) << "CSV export failed:" << written.error().code << written.error().message;
                return {false, written.error().message};
            }
            return {true, written.value()};
        },
        [delegate](const Outcome& outcome) {
            if (auto* target = dynamic_cast<CsvCreatingDelegate*>(delegate))
                target->csvCreatingFinished(outcome.first, outcome.second);
        });
}
