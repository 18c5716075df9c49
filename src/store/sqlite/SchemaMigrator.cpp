#include "store/sqlite/SchemaMigrator.h"

#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreTry.h"

StoreResult<int> SchemaMigrator::version(SqliteConnection& connection)
{
    auto version = connection.scalarInteger(QStringLiteral("PRAGMA user_version"));
    if (!version)
        return version.error();
    return int(version.value());
}

StoreResult<int> SchemaMigrator::migrate(SqliteConnection& connection, const QStringList& steps)
{
    LW_TRY_ASSIGN(reached, version(connection));
    for (;;) {
        if (reached > steps.size())
            return StoreError{
                StoreError::newerSchema,
                QStringLiteral("the store has schema version %1; this program knows %2").arg(reached).arg(steps.size())};
        if (reached == steps.size())
            return reached;
        LW_TRY_ASSIGN(transaction, SqliteTransaction::begin(connection));
        // Another connection (another start of the program) may have taken the step since the
        // version was read: inside the step's write transaction it is read again, and a step
        // taken meanwhile is not taken twice.
        LW_TRY_ASSIGN(found, version(connection));
        if (found != reached) {
            reached = found;
            continue;
        }
        LW_TRY(connection.exec(steps[reached]));
        // The version is written inside the step's transaction, so both land or neither does.
        LW_TRY(connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(reached + 1)));
        LW_TRY(transaction.commit());
        ++reached;
    }
}
