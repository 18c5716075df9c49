#pragma once
// One load of a history view, on its strategy's "LoadHistoryQueue": a HistoryCoreDataStorage
// made for this load alone, one read transaction, so every range of the load sees the same state
// of the store whatever the writer commits meanwhile, the family's currencies of that state, in
// which order the sums are listed, and the names of its rows, each read once. The storage goes
// when the load ends. A load that cannot read the store answers a content that says it failed
// (and logs why), never nothing.
#include "reports/HistoryContent.h"
#include "store/entities/Currency.h"
#include "store/sqlite/StoreError.h"

#include <functional>

class DispatchQueue;
class HistoryCoreDataStorage;
class HistoryNames;

class HistoryLoad {
public:
    using Types = std::vector<qint32>;
    using Body = std::function<StoreResult<HistoryContent>(HistoryLoad&)>;

    // On `queue` (the caller is already there).
    static HistoryContent run(const QString& storeDirectory, DispatchQueue& queue, const Body& body);

    const std::vector<Currency>& currencies() const { return currencies_; }
    // The operations of the range, latest first.
    StoreResult<std::vector<HistoryRow>> rows(const DateRange& range, const Types& types);
    // The range with its expense and income sums per currency.
    StoreResult<HistoryRangeRow> rangeRow(const DateRange& range, const Types& types);

private:
    HistoryLoad(HistoryCoreDataStorage& storage, HistoryNames& names, std::vector<Currency> currencies);
    static StoreResult<HistoryContent> read(HistoryCoreDataStorage& storage, const Body& body);

    HistoryCoreDataStorage& storage_;
    HistoryNames& names_;
    std::vector<Currency> currencies_;
};
