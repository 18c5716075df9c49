#include "store/sqlite/SchemaMigrator.h"

#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteTransaction.h"

StoreResult<int> SchemaMigrator::version(SqliteConnection& connection)
{
    auto version = connection.scalarInteger(QStringLiteral("PRAGMA user_version"));
    if (!version)
        return version.error();
    return int(version.value());
}

StoreResult<int> SchemaMigrator::migrate(SqliteConnection& connection, const QStringList& steps)
{
    auto current = version(connection);
    if (!current)
        return current;
    int reached = current.value();
    if (reached > steps.size())
        return StoreError{
            StoreError::newerSchema,
            QStringLiteral("the store has schema version %1; this program knows %2").arg(reached).arg(steps.size())};
    for (; reached < steps.size(); ++reached) {
        auto transaction = SqliteTransaction::begin(connection);
        if (!transaction)
            return transaction.error();
        if (auto applied = connection.exec(steps[reached]); !applied)
            return applied.error();
        // The version is written inside the step's transaction, so both land or neither does.
        if (auto stamped = connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(reached + 1)); !stamped)
            return stamped.error();
        if (auto committed = transaction.value().commit(); !committed)
            return committed.error();
    }
    return reached;
}
