#pragma once
// Saved-balance upkeep shared by the screens' writer and the engine: one `SavedBalance` row per
// (family, place, currency), changed by an upsert on that unique key, the balance kept rounded to
// cents (roundToCents). A missing row is made, even when its balance comes to 0.
//
// Whether a record counts at all is the caller's decision: the screens' writes count records
// dated strictly before endOfDay(now), the engine's import and recount those before the next
// midnight. The caller holds the section `lockName` ("PRJ_mutexLockBalance") from before its
// BEGIN; `add` runs inside that open write transaction (or, without one, in its own), so the
// read and the upsert are one step for every other connection.
#include "store/entities/RowRef.h"
#include "store/sqlite/StoreError.h"

class SqliteConnection;
struct Record;

class SavedBalanceUpkeep {
public:
    static constexpr const char* lockName = "PRJ_mutexLockBalance";

    struct Key {
        qint32 familyID = 0;
        qint32 repositiryID = 0; // the place's moId
        qint32 currencyID = 0;
        RowRef repository; // set on a new row only
        RowRef currency; // set on a new row only

        // The row a record's amount goes to: its place and currency (ids and relationships).
        static Key forRecord(const Record& record, qint32 familyId);
    };

    // balance = roundToCents(balance + delta); a new row starts at roundToCents(delta).
    static StoreStatus add(SqliteConnection& connection, const Key& key, double delta);
    // The stored balance of the key; 0 when there is no row.
    static StoreResult<double> balance(SqliteConnection& connection, const Key& key);
};
