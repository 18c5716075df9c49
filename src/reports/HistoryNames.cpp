/*
 * Fills a record's account, place and currency from the store and caches each key it looks up for
 * the lifetime of this object. Accounts and places are both MyObject rows, so they share one
 * cache.
 */
#include "reports/HistoryNames.h"

#include "store/entities/EntityTable.h"
#include "store/sqlite/StoreTry.h"

HistoryNames::HistoryNames(SqliteConnection& connection)
    : connection_(connection)
{
}

template <class E>
StoreStatus HistoryNames::related(std::unordered_map<qint64, std::optional<E>>& known, const RowRef& ref,
                                  std::optional<E>& into)
{
    // A record without this relationship leaves `into` empty and reads nothing.
    if (!ref)
        return {};
    if (const auto found = known.find(*ref); found != known.end()) {
        into = found->second;
        return {};
    }
    LW_TRY_ASSIGN(row, EntityTable<E>::byKey(connection_, *ref));
    // The lookup's result is cached whether a row was found or not, so the same key is never
    // queried twice.
    into = known.emplace(*ref, std::move(row)).first->second;
    return {};
}

StoreResult<RecordDetails> HistoryNames::details(const Record& record)
{
    // Filled in place rather than through moved temporaries, which GCC takes for uninitialised at -O3.
    RecordDetails details{record, {}, {}, {}};
    LW_TRY(related(objects_, record.account, details.account));
    LW_TRY(related(objects_, record.object, details.object));
    LW_TRY(related(currencies_, record.currency, details.currency));
    return details;
}
