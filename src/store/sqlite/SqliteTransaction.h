#pragma once
// A write transaction, or a savepoint inside one (an undo group), for the lifetime of the guard.
// `begin` takes the write lock at once (BEGIN IMMEDIATE), so two connections never deadlock
// upgrading a read; `savepoint` nests inside an open transaction. A guard that goes without a
// successful commit undoes its changes (a savepoint leaves the enclosing transaction open), and
// a failed commit undoes them too: the store is always as before or fully written. `read` opens a
// read transaction: the reads inside it see one state of the store, whatever other connections
// commit meanwhile, and it takes no write lock.
#include "store/sqlite/StoreError.h"

#include <QString>

class SqliteConnection;

class SqliteTransaction {
public:
    static StoreResult<SqliteTransaction> begin(SqliteConnection& connection);
    static StoreResult<SqliteTransaction> read(SqliteConnection& connection);
    static StoreResult<SqliteTransaction> savepoint(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;

    StoreStatus commit();
    void rollback();

private:
    struct Statements {
        QString begin;
        QString commit;
        QString undo;
        // Texts that never change (not a savepoint's, named afresh each time) are prepared once
        // per connection and kept: a save runs them for every write.
        bool kept = false;
    };
    static StoreStatus run(SqliteConnection& connection, const QString& sql, bool kept);
    static StoreResult<SqliteTransaction> open(SqliteConnection& connection, Statements statements);
    SqliteTransaction(SqliteConnection& connection, Statements statements);

    SqliteConnection* connection_;
    Statements statements_;
};
