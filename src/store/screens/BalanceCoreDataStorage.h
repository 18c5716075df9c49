#pragma once
// The writer's base: the storage on the one serial queue "SyncCoreDataStorage" on which every
// write of the screens runs. The connection is opened on that queue at creation, so a store that
// cannot be opened is known before the first write and reported by every write after it.
// It also holds the balances' recount date and runs the CSV export (BalanceRecountDate,
// BalanceCsvExport) on its queue.
#include "store/screens/BalanceRecountDate.h"
#include "store/screens/BaseCoreDataStorage.h"

class QObject;

class BalanceCoreDataStorage : public BaseCoreDataStorage {
public:
    static constexpr const char* queueLabel = "SyncCoreDataStorage";

    bool ifNeedRecountBalanceByDate() const { return recountDate_.ifNeedRecountBalanceByDate(); }
    void setCountBalanceDate(std::optional<QDateTime> date) { recountDate_.setCountBalanceDate(std::move(date)); }
    std::optional<QDateTime> countBalanceDate() const { return recountDate_.countBalanceDate(); }

    // Queues the export into the Documents folder (or the given one) and returns at once; the
    // delegate, when it is a CsvCreatingDelegate still alive by then, hears the outcome on the
    // main queue.
    void writeDataToCSVFormat(QObject* delegate);
    void writeDataToCSVFormat(QObject* delegate, const QString& directory);

protected:
    explicit BalanceCoreDataStorage(QString storeDirectory);

private:
    BalanceRecountDate recountDate_;
};
