#include "store/screens/BalanceCoreDataStorage.h"

#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"
#include "store/screens/BalanceCsvExport.h"
#include "store/screens/CsvCreatingDelegate.h"
#include "store/sqlite/StoreLog.h"

#include <QObject>
#include <QPointer>
#include <QStandardPaths>

BalanceCoreDataStorage::BalanceCoreDataStorage(QString storeDirectory)
    : BaseCoreDataStorage(std::move(storeDirectory), std::make_unique<DispatchQueue>(QLatin1String(queueLabel)))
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
    QPointer<QObject> listener(delegate);
    storageQueue()->async([this, listener, directory] {
        bool created = false;
        QString pathOrFailure;
        if (auto opened = connection()) {
            auto written = BalanceCsvExport(*opened.value()).writeDataToCSVFormat(directory);
            if (!written)
                qCWarning(lwStore) << "CSV export failed:" << written.error().code << written.error().message;
            created = written.ok();
            pathOrFailure = created ? written.value() : written.error().message;
        } else {
            pathOrFailure = opened.error().message;
        }
        MainQueue::async([listener, created, pathOrFailure] {
            if (auto* target = dynamic_cast<CsvCreatingDelegate*>(listener.data()))
                target->csvCreatingFinished(created, pathOrFailure);
        });
    });
}
