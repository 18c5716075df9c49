/*
 * Attaches records that name a place or currency by id but do not yet have the relationship, once
 * that place or currency is stored. Both attach overloads pass attachTo three things: a filter on
 * the null relationship column and its id column, a member pointer to that relationship, and the
 * new row's key. attachTo selects the waiting rows, sets the relationship on each, writes it back,
 * and adds the record's difference to the saved balance when the scope gives it a key. The first
 * failing step returns its error, and the updates already made stay in the caller's write.
 */
#include "store/common/WaitingRecords.h"

#include "store/entities/Currency.h"
#include "store/entities/EntityTable.h"
#include "store/entities/MyObject.h"

StoreResult<qsizetype> WaitingRecords::attach(SqliteConnection& connection, const MyObject& place,
                                              const EngineBalanceScope& scope)
{
    // ?1 is bound to the place's moId, and ordering by pk updates the waiting rows in key order.
    return attachTo(connection, "WHERE \"account\" IS NULL AND \"accountId\" = ?1 ORDER BY \"pk\"", place.moId,
                    place.pk, &Record::account, scope);
}

StoreResult<qsizetype> WaitingRecords::attach(SqliteConnection& connection, const Currency& currency,
                                              const EngineBalanceScope& scope)
{
    return attachTo(connection, "WHERE \"currency\" IS NULL AND \"currencyID\" = ?1 ORDER BY \"pk\"", currency.moId,
                    currency.pk, &Record::currency, scope);
}

StoreResult<qsizetype> WaitingRecords::attachTo(SqliteConnection& connection, const SqlFilter& waiting, qint32 moId,
                                                qint64 pk, RowRef Record::*relation, const EngineBalanceScope& scope)
{
    // Id 0 is a record's "none": a row that carries it is waited for by nobody.
    if (moId == 0)
        return qsizetype(0);
    // Only rows whose relationship column is still null and whose id column equals moId come back.
    auto records = EntityTable<Record>::select(connection, waiting, {moId});
    if (!records)
        return records.error();
    for (Record& record : records.value()) {
        // Through the member pointer this sets record.account for a place or record.currency for a
        // currency, to the arriving row's key.
        record.*relation = pk;
        if (auto updated = EntityTable<Record>::update(connection, record); !updated)
            return updated.error();
        // A record moves a balance only when the scope answers a key for it; otherwise it is
        // attached but its amount stays out of the saved balances.
        if (const auto key = scope.keyFor(record)) {
            if (auto moved = SavedBalanceUpkeep::add(connection, *key, record.difference); !moved)
                return moved.error();
        }
    }
    // The count covers every row attached, including rows that moved no balance.
    return qsizetype(records.value().size());
}
