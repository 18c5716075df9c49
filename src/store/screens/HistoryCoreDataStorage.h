#pragma once
// The history screens' reads of a date range, made away from the main thread: one instance per
// load, on the load's serial queue ("LoadHistoryQueue"), which the history screen owns and keeps
// alive for longer than the instance. The instance has its own connection on that queue, opened
// at creation; it reads what the store holds when it runs and never writes.
//
// Both reads run on the instance's queue (inline when called there). Records: every member of the current
// family, no zero amounts, latest first, over [start, end). Links: those whose From record lies
// in [start, end], both ends included, in no particular order. Nothing (not an empty list) when
// the current family is not in the store or the store cannot be read.
#include "store/entities/DateRange.h"
#include "store/entities/Record.h"
#include "store/entities/RecordLinks.h"
#include "store/screens/BaseCoreDataStorage.h"
#include "store/screens/RangeReads.h"

#include <functional>
#include <optional>
#include <vector>

class HistoryCoreDataStorage : public BaseCoreDataStorage {
public:
    static constexpr const char* queueLabel = "LoadHistoryQueue";
    // Taken by the history screen only while it queues a load, never during the load itself.
    static constexpr const char* lockName = "PRJ_mutexLockHistory";

    HistoryCoreDataStorage(QString storeDirectory, DispatchQueue& queue);
    // On the store of the application data folder.
    explicit HistoryCoreDataStorage(DispatchQueue& queue);

    std::optional<std::vector<Record>> getRecordsForDateRangeAndOperationType(const DateRange& range,
                                                                              qint32 operationType);
    std::optional<std::vector<RecordLinks>> getRecordLinksForDateRangeWithType(const DateRange& range, qint32 type);
    // What the sums of the same records and links take from them (RangeReads::recordAmounts, linkAmounts).
    std::optional<std::vector<RangeReads::Amount>> getAmountsForDateRangeAndOperationType(const DateRange& range,
                                                                                          qint32 operationType);
    std::optional<std::vector<RangeReads::Amount>> getLinkAmountsForDateRangeWithType(const DateRange& range,
                                                                                      qint32 type);

private:
    // The read of `rows` (connection, the current family's key); nothing when the family or the
    // store is missing or the read fails.
    template <class T>
    std::optional<std::vector<T>>
    readForFamily(const std::function<StoreResult<std::vector<T>>(SqliteConnection&, qint64)>& rows);
};
