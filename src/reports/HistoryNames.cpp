#include "reports/HistoryNames.h"

#include "store/entities/EntityTable.h"
#include "store/sqlite/StoreTry.h"

HistoryNames::HistoryNames(SqliteConnection& connection)
    : connection_(connection)
{
}

template <class E>
StoreResult<std::optional<E>> HistoryNames::related(std::unordered_map<qint64, std::optional<E>>& known,
                                                    const RowRef& ref)
{
    if (!ref)
        return std::optional<E>();
    if (const auto found = known.find(*ref); found != known.end())
        return found->second;
    LW_TRY_ASSIGN(row, EntityTable<E>::byKey(connection_, *ref));
    known.emplace(*ref, row);
    return row;
}

StoreResult<RecordDetails> HistoryNames::details(const Record& record)
{
    LW_TRY_ASSIGN(account, related(objects_, record.account));
    LW_TRY_ASSIGN(object, related(objects_, record.object));
    LW_TRY_ASSIGN(currency, related(currencies_, record.currency));
    return RecordDetails{record, std::move(account), std::move(object), std::move(currency)};
}
