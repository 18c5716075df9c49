#pragma once
// A savepoint inside an open transaction (an undo group): `release` keeps its changes, going
// out of scope without a release undoes them and leaves the enclosing transaction open.
// Savepoints nest; their names are generated here, never taken from input.
#include "store/StoreError.h"

#include <QString>

class SqliteConnection;

class SqliteSavepoint {
public:
    static StoreResult<SqliteSavepoint> begin(SqliteConnection& connection);
    ~SqliteSavepoint();
    SqliteSavepoint(SqliteSavepoint&& other) noexcept;
    SqliteSavepoint& operator=(SqliteSavepoint&&) = delete;

    StoreStatus release();
    void rollback();

private:
    SqliteSavepoint(SqliteConnection& connection, QString name);
    SqliteConnection* connection_;
    QString name_;
};
