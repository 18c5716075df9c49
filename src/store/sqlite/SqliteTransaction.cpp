/*
 * Begins a transaction or savepoint through open, which builds the guard only after the begin
 * statement succeeds. The guard then ends in exactly one way: commit, rollback, or the
 * destructor's rollback. A null connection_ marks a guard that is already finished or moved from,
 * so each ending happens at most once.
 */
#include "store/sqlite/SqliteTransaction.h"

#include "store/sqlite/SqliteConnection.h"

#include <atomic>
#include <utility>

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, Statements statements)
    : connection_(&connection)
    , statements_(std::move(statements))
{
}

StoreStatus SqliteTransaction::run(SqliteConnection& connection, const QString& sql, bool kept)
{
    // Savepoint texts are run through exec. Their undo text holds two statements, and a prepared
    // statement would compile only the first.
    if (!kept)
        return connection.exec(sql);
    auto statement = connection.cached(sql);
    if (!statement)
        return statement.error();
    auto done = statement.value()->run();
    // The kept statement is reset right after it runs, so it is not left mid-execution between
    // uses.
    statement.value()->reset();
    return done;
}

StoreResult<SqliteTransaction> SqliteTransaction::open(SqliteConnection& connection, Statements statements)
{
    if (auto begun = run(connection, statements.begin, statements.kept); !begun)
        return begun.error();
    // When the begin fails, no guard exists, so no destructor tries to undo a transaction that
    // never started.
    return SqliteTransaction(connection, std::move(statements));
}

StoreResult<SqliteTransaction> SqliteTransaction::begin(SqliteConnection& connection)
{
    return open(connection,
                {QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), true});
}

StoreResult<SqliteTransaction> SqliteTransaction::read(SqliteConnection& connection)
{
    return open(connection,
                {QStringLiteral("BEGIN DEFERRED"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), true});
}

StoreResult<SqliteTransaction> SqliteTransaction::savepoint(SqliteConnection& connection)
{
    // Names are ours, never taken from input.
    static std::atomic<quint64> counter{0};
    // The counter is shared by all connections and atomic, so names like lw_sp1 and lw_sp2 never
    // repeat within the process.
    const QString name = QStringLiteral("lw_sp%1").arg(++counter);
    return open(connection,
                {QStringLiteral("SAVEPOINT ") + name, QStringLiteral("RELEASE ") + name,
                 QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name)});
}

SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr))
    , statements_(std::move(other.statements_))
{
}

SqliteTransaction::~SqliteTransaction()
{
    rollback();
}

StoreStatus SqliteTransaction::commit()
{
    if (!connection_)
        return StoreError{1, QStringLiteral("no open transaction")};
    auto committed = run(*connection_, statements_.commit, statements_.kept);
    if (!committed) {
        // A failed COMMIT can leave the transaction open. Rolling back here ends it.
        rollback();
        return committed;
    }
    // Clearing the connection marks the guard finished, so the destructor's rollback does nothing.
    connection_ = nullptr;
    return {};
}

void SqliteTransaction::rollback()
{
    if (!connection_)
        return;
    // A failed statement may already have ended the transaction; then there is nothing to undo.
    // An undo that fails leaves nothing to report to: the caller already has the first failure.
    if (connection_->inTransaction())
        (void)run(*connection_, statements_.undo, statements_.kept);
    connection_ = nullptr;
}
