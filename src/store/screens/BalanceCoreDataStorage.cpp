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
    QPointer<QObject> listener(delegate);
    storageQueue()->async([this, listener] {
        bool created = false;
        if (auto opened = connection()) {
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            auto written = BalanceCsvExport(*opened.value()).writeDataToCSVFormat(documents);
            if (!written)
                qCWarning(lwStore) << "CSV export failed:" << written.error().code << written.error().message;
            created = written.ok();
        }
        MainQueue::async([listener, created] {
            if (auto* target = dynamic_cast<CsvCreatingDelegate*>(listener.data()))
                target->csvCreatingFinished(created);
        });
    });
}
