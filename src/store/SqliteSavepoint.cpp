/*
 * Wraps one named SQLite savepoint; the object owns it while connection_ is set, and release,
 * rollback and a move each clear that pointer, so the savepoint is ended at most once.
 */
#include "store/SqliteSavepoint.h"

#include "store/SqliteConnection.h"

#include <atomic>
#include <utility>

SqliteSavepoint::SqliteSavepoint(SqliteConnection& connection, QString name)
    : connection_(&connection)
    , name_(std::move(name))
{
}

StoreResult<SqliteSavepoint> SqliteSavepoint::begin(SqliteConnection& connection)
{
    // A process-wide counter gives each name its own number, lw_sp1, lw_sp2 and so on, across
    // connections and threads.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("lw_sp%1").arg(++counter);
    if (auto begun = connection.exec(QStringLiteral("SAVEPOINT ") + name); !begun)
        return begun.error();
    return SqliteSavepoint(connection, name);
}

SqliteSavepoint::SqliteSavepoint(SqliteSavepoint&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr))
    , name_(std::move(other.name_))
{
}

SqliteSavepoint::~SqliteSavepoint()
{
    rollback();
}

StoreStatus SqliteSavepoint::release()
{
    if (!connection_)
        return StoreError{1, QStringLiteral("no open savepoint")};
    auto released = connection_->exec(QStringLiteral("RELEASE ") + name_);
    if (!released) {
        rollback();
        return released;
    }
    connection_ = nullptr;
    return {};
}

// Undoes the savepoint's changes with ROLLBACK TO, which leaves the savepoint on SQLite's stack,
// then removes it with RELEASE; failures of both are ignored.
void SqliteSavepoint::rollback()
{
    if (!connection_)
        return;
    (void)connection_->exec(QStringLiteral("ROLLBACK TO ") + name_);
    (void)connection_->exec(QStringLiteral("RELEASE ") + name_);
    connection_ = nullptr;
}
