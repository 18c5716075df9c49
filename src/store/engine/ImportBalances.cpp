/*
 * Buffers saved-balance changes per family, place and currency for one import. add reads a row
 * once and then keeps a cent-rounded running balance; flush hands SavedBalanceUpkeep only the
 * difference since the last flush and marks the row as written.
 */
#include "store/engine/ImportBalances.h"

#include "foundation/Cents.h"
#include "store/entities/EntityTable.h"

StoreStatus ImportBalances::add(SqliteConnection& connection, const SavedBalanceUpkeep::Key& key, double delta)
{
    const KeyIds ids{key.familyID, key.repositiryID, key.currencyID};
    auto row = rows_.find(ids);
    if (row == rows_.end()) {
        auto stored = EntityTable<SavedBalance>::first(
            connection, "WHERE \"familyID\" = ?1 AND \"repositiryID\" = ?2 AND \"currencyID\" = ?3",
            {key.familyID, key.repositiryID, key.currencyID});
        if (!stored)
            return stored.error();
        // A row not yet in the store starts at 0, with stored equal to balance, so the first flush
        // writes its whole balance.
        const double balance = stored.value() ? stored.value()->balance : 0.0;
        row = rows_.emplace(ids, Row{key, balance, balance}).first;
    }
    // Rounded after every record, not once at the end, to match the row-by-row upkeep.
    row->second.balance = roundToCents(row->second.balance + delta);
    row->second.touched = true;
    return {};
}

StoreStatus ImportBalances::flush(SqliteConnection& connection)
{
    for (auto& [ids, row] : rows_) {
        if (!row.touched)
            continue;
        // Only the difference is passed. Example: stored 10, then +2.5 and −2.5, gives 0; the row
        // is still written because it was touched.
        if (auto written = SavedBalanceUpkeep::add(connection, row.key, row.balance - row.stored); !written)
            return written;
        row.stored = row.balance;
        row.touched = false;
    }
    return {};
}
