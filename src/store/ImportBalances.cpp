/*
 * Keeps a running balance per family, repository and currency during an import: add reads the
 * stored balance once per key and accumulates deltas in memory, and flush writes only each touched
 * key's net change through SavedBalanceUpkeep.
 */
#include "store/ImportBalances.h"

#include "foundation/Cents.h"
#include "store/SqliteConnection.h"

StoreStatus ImportBalances::add(SqliteConnection& connection, const SavedBalanceUpkeep::Key& key, double delta)
{
    const KeyIds ids{key.familyID, key.repositiryID, key.currencyID};
    auto row = rows_.find(ids);
    if (row == rows_.end()) {
        auto statement = connection.cached(QStringLiteral(
            "SELECT \"balance\" FROM \"SavedBalance\" "
            "WHERE \"familyID\" = ?1 AND \"repositiryID\" = ?2 AND \"currencyID\" = ?3"));
        if (!statement)
            return statement.error();
        SqliteStatement& s = *statement.value();
        auto found = s.bind(1, key.familyID).bind(2, key.repositiryID).bind(3, key.currencyID).step();
        if (!found)
            return found.error();
        // A key with no saved row starts from 0.
        const double stored = found.value() ? s.doubleAt(0) : 0.0;
        s.reset();
        row = rows_.emplace(ids, Row{key, stored, stored}).first;
    }
    row->second.balance = roundToCents(row->second.balance + delta);
    row->second.touched = true;
    return {};
}

StoreStatus ImportBalances::flush(SqliteConnection& connection)
{
    for (auto& [ids, row] : rows_) {
        if (!row.touched)
            continue;
        // For example, a stored 100.00 followed by adds of 20.50 and -5.25 has balance 115.25, so
        // 15.25 is written and becomes the new stored value; the first failed write stops the
        // loop.
        if (auto written = SavedBalanceUpkeep::add(connection, row.key, row.balance - row.stored); !written)
            return written;
        row.stored = row.balance;
        row.touched = false;
    }
    return {};
}
