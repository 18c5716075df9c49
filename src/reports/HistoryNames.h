#pragma once
// The names a history load puts on its rows: the places, categories and currencies of its
// records, each read once per load. A load reads inside one read transaction, so a name kept for
// the rest of the load is the one the store holds for all of it. On the load's queue only.
#include "store/entities/RecordDetails.h"

#include <unordered_map>

class HistoryNames {
public:
    explicit HistoryNames(SqliteConnection& connection);

    // The record with the rows its relationships point at.
    StoreResult<RecordDetails> details(const Record& record);

private:
    // The row `ref` points at into `into`, read from the store the first time it is asked for.
    template <class E>
    StoreStatus related(std::unordered_map<qint64, std::optional<E>>& known, const RowRef& ref, std::optional<E>& into);

    SqliteConnection& connection_;
    std::unordered_map<qint64, std::optional<MyObject>> objects_;
    std::unordered_map<qint64, std::optional<Currency>> currencies_;
};
