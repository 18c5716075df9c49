#pragma once
// A write transaction for the lifetime of the guard: BEGIN IMMEDIATE at once (the write lock is
// taken up front, so two connections never deadlock upgrading a read), ROLLBACK when the guard
// goes without a successful commit. A failed commit rolls back too, so the store is always
// either as before or fully written.
#include "store/StoreError.h"

class SqliteConnection;

class SqliteTransaction {
public:
    static StoreResult<SqliteTransaction> begin(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;

    StoreStatus commit();
    void rollback();

private:
    explicit SqliteTransaction(SqliteConnection& connection);
    SqliteConnection* connection_;
};
