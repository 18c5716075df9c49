#pragma once
// Records written before the place or currency they name was in the store: they keep its id
// (`accountId`, `currencyID`) without the relationship and move no saved balance. When that place
// or currency comes, they are attached to it, and each one that then has both its place and its
// currency adds its amount to its saved balance, as its import would have done had the row been
// there; so the saved balances stay what a recount gives. Runs inside the caller's write, whose
// caller holds the balance section from before its transaction began.
#include "store/common/EngineBalanceScope.h"
#include "store/entities/Record.h"
#include "store/sqlite/SqlFilter.h"
#include "store/sqlite/StoreError.h"

class SqliteConnection;
struct Currency;
struct MyObject;

class WaitingRecords {
public:
    // Each answers how many records waited.
    static StoreResult<qsizetype> attach(SqliteConnection& connection, const MyObject& place,
                                         const EngineBalanceScope& scope);
    static StoreResult<qsizetype> attach(SqliteConnection& connection, const Currency& currency,
                                         const EngineBalanceScope& scope);

private:
    static StoreResult<qsizetype> attachTo(SqliteConnection& connection, const SqlFilter& waiting, qint32 moId,
                                           qint64 pk, RowRef Record::*relation, const EngineBalanceScope& scope);
};
