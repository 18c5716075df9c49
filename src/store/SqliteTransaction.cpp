/*
 * Owns one write transaction while connection_ is set; commit, rollback and a move clear it, so
 * the destructor's rollback does nothing for a committed or moved-from guard.
 */
#include "store/SqliteTransaction.h"

#include "store/SqliteConnection.h"

#include <utility>

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : connection_(&connection)
{
}

StoreResult<SqliteTransaction> SqliteTransaction::begin(SqliteConnection& connection)
{
    if (auto begun = connection.exec(QStringLiteral("BEGIN IMMEDIATE")); !begun)
        return begun.error();
    return SqliteTransaction(connection);
}

SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr))
{
}

SqliteTransaction::~SqliteTransaction()
{
    rollback();
}

StoreStatus SqliteTransaction::commit()
{
    // A guard already committed, rolled back or moved from answers error code 1 rather than
    // issuing COMMIT.
    if (!connection_)
        return StoreError{1, QStringLiteral("no open transaction")};
    auto committed = connection_->exec(QStringLiteral("COMMIT"));
    if (!committed) {
        // A failed COMMIT is followed by a rollback, so the guard never leaves a transaction open.
        rollback();
        return committed;
    }
    connection_ = nullptr;
    return {};
}

void SqliteTransaction::rollback()
{
    if (!connection_)
        return;
    // A failed statement may already have ended the transaction; ROLLBACK then has nothing to do.
    if (connection_->inTransaction())
        (void)connection_->exec(QStringLiteral("ROLLBACK"));
    connection_ = nullptr;
}
