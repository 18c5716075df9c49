/*
 * Each read goes through `readForFamily`, which runs on the storage's queue via `dispatchBlock`.
 * It looks up the current family on the storage's own connection and hands that family's key to
 * one `RangeReads` function. The four public reads differ only in the `RangeReads` call they pass
 * and, for links, the end rule. A missing connection or family, or a failed read, gives nothing;
 * only the failed read is logged.
 */
#include "store/screens/HistoryCoreDataStorage.h"

#include "platform/DispatchQueue.h"
#include "store/common/BaseCoreDataManage.h"
#include "store/entities/CurrentAccount.h"
#include "store/screens/RangeReads.h"
#include "store/sqlite/StoreLog.h"

HistoryCoreDataStorage::HistoryCoreDataStorage(QString storeDirectory, DispatchQueue& queue)
    : BaseCoreDataStorage(std::move(storeDirectory), queue)
{
    // Opened now, on the storage's queue; a failure is kept and answered to every later call.
    dispatchBlock([this] { (void)connection(); });
}

HistoryCoreDataStorage::HistoryCoreDataStorage(DispatchQueue& queue)
    : HistoryCoreDataStorage(BaseCoreDataManage::defaultStoreDirectory(), queue)
{
}

template <class T>
std::optional<std::vector<T>>
HistoryCoreDataStorage::readForFamily(const std::function<StoreResult<std::vector<T>>(SqliteConnection&, qint64)>& rows)
{
    // This stays empty unless the read succeeds, so an empty result means some step failed, never
    // that the range had no rows.
    std::optional<std::vector<T>> answer;
    dispatchBlock([&] {
        auto opened = connection();
        if (!opened)
            return;
        auto family = CurrentAccount::family(*opened.value());
        // A failed family lookup and a store without a current family both end here, and neither
        // is logged.
        if (!family || !family.value())
            return;
        auto read = rows(*opened.value(), family.value()->pk);
        if (read)
            answer = std::move(read).value();
        else
            qCWarning(lwStore) << "History read failed:" << read.error().code << read.error().message;
    });
    return answer;
}

std::optional<std::vector<Record>>
HistoryCoreDataStorage::getRecordsForDateRangeAndOperationType(const DateRange& range, qint32 operationType)
{
    // The lambdas capture the range and type by reference. This holds because `dispatchBlock`
    // returns only after the block has run.
    return readForFamily<Record>(
        [&](SqliteConnection& db, qint64 family) { return RangeReads::records(db, family, operationType, range); });
}

std::optional<std::vector<RecordLinks>>
HistoryCoreDataStorage::getRecordLinksForDateRangeWithType(const DateRange& range, qint32 type)
{
    return readForFamily<RecordLinks>([&](SqliteConnection& db, qint64 family) {
        // `LinkEnd::included` gives the closed range [start, end] that links use, unlike the
        // half-open range of records.
        return RangeReads::links(db, family, type, range, RangeReads::LinkEnd::included);
    });
}

std::optional<std::vector<RangeReads::Amount>>
HistoryCoreDataStorage::getAmountsForDateRangeAndOperationType(const DateRange& range, qint32 operationType)
{
    return readForFamily<RangeReads::Amount>([&](SqliteConnection& db, qint64 family) {
        // The same family, operation type and range as the record read, so these amounts are taken
        // from the rows that read would return.
        return RangeReads::recordAmounts(db, family, operationType, range);
    });
}

std::optional<std::vector<RangeReads::Amount>>
HistoryCoreDataStorage::getLinkAmountsForDateRangeWithType(const DateRange& range, qint32 type)
{
    // Amounts of the links the link read would return for the same type and range.
    return readForFamily<RangeReads::Amount>(
        [&](SqliteConnection& db, qint64 family) { return RangeReads::linkAmounts(db, family, type, range); });
}
