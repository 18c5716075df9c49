/*
 * Reads and upserts saved-balance rows by family, place and currency. add reads the current
 * balance, adds the delta, rounds it and writes it back in one transaction, its own when the
 * caller has none.
 */
#include "store/common/SavedBalanceUpkeep.h"

#include "foundation/Cents.h"
#include "store/entities/Record.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteTransaction.h"

#include <optional>

namespace {

StoreStatus upsert(SqliteConnection& connection, const SavedBalanceUpkeep::Key& key, double balance)
{
    // On conflict only the balance changes, so the place and currency references are written only
    // when the row is first inserted.
    auto statement = connection.cached(
        QStringLiteral("INSERT INTO \"SavedBalance\" (\"balance\", \"familyID\", \"repositiryID\", \"currencyID\", "
                       "\"repository\", \"currency\") VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                       "ON CONFLICT (\"familyID\", \"repositiryID\", \"currencyID\") "
                       "DO UPDATE SET \"balance\" = excluded.\"balance\""));
    if (!statement)
        return statement.error();
    return statement.value()
        ->bind(1, balance)
        .bind(2, key.familyID)
        .bind(3, key.repositiryID)
        .bind(4, key.currencyID)
        .bind(5, key.repository)
        .bind(6, key.currency)
        .run();
}

} // namespace

SavedBalanceUpkeep::Key SavedBalanceUpkeep::Key::forRecord(const Record& record, qint32 familyId)
{
    return Key{familyId, record.accountId, record.currencyID, record.account, record.currency};
}

StoreResult<double> SavedBalanceUpkeep::balance(SqliteConnection& connection, const Key& key)
{
    auto statement =
        connection.cached(QStringLiteral("SELECT \"balance\" FROM \"SavedBalance\" "
                                         "WHERE \"familyID\" = ?1 AND \"repositiryID\" = ?2 AND \"currencyID\" = ?3"));
    if (!statement)
        return statement.error();
    SqliteStatement& s = *statement.value();
    auto row = s.bind(1, key.familyID).bind(2, key.repositiryID).bind(3, key.currencyID).step();
    if (!row)
        return row.error();
    // A missing row reads as 0, so a first add writes roundToCents(delta).
    const double stored = row.value() ? s.doubleAt(0) : 0.0;
    s.reset();
    return stored;
}

StoreStatus SavedBalanceUpkeep::add(SqliteConnection& connection, const Key& key, double delta)
{
    // Outside a write transaction the read and the upsert still must be one step.
    std::optional<SqliteTransaction> own;
    if (!connection.inTransaction()) {
        auto begun = SqliteTransaction::begin(connection);
        if (!begun)
            return begun.error();
        // A transaction begun here is held in own and committed only after the upsert succeeds. An
        // earlier error returns without committing.
        own.emplace(std::move(begun).value());
    }
    auto stored = balance(connection, key);
    if (!stored)
        return stored.error();
    // For example, a stored 12.5 with a delta of -2.25 writes 10.25.
    if (auto written = upsert(connection, key, roundToCents(stored.value() + delta)); !written)
        return written;
    // Inside the caller's transaction nothing is committed here; the caller saves.
    return own ? own->commit() : StoreStatus{};
}
