#pragma once
// The saved balances one record import moves, kept in memory between its batch saves: each row
// is read once, every record's amount is added with the cent rounding of SavedBalanceUpkeep
// (record by record, so the result is the one a row-by-row upkeep gives), and each changed row
// is written once per batch through SavedBalanceUpkeep (once per list for a list imported in one
// transaction). The import holds the balance section
// for its whole length, so no other writer changes these rows in between.
#include "store/common/SavedBalanceUpkeep.h"

#include <map>

#include <tuple>

class SqliteConnection;

class ImportBalances {
public:
    StoreStatus add(SqliteConnection& connection, const SavedBalanceUpkeep::Key& key, double delta);
    // Writes the rows changed since the last flush (inside the caller's open transaction).
    StoreStatus flush(SqliteConnection& connection);
    // Forgets every row, after a batch was undone: the next use reads them again.
    void discard() { rows_.clear(); }

private:
    struct Row {
        SavedBalanceUpkeep::Key key;
        double stored = 0.0; // as in the store
        double balance = 0.0; // with this batch's amounts
        bool touched = false; // by this batch: written even when back where it was, so a
                              // new row exists as the row-by-row upkeep would leave it
    };
    using KeyIds = std::tuple<qint32, qint32, qint32>;

    std::map<KeyIds, Row> rows_;
};
