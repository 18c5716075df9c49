#pragma once
// Brings a store's schema forward through PRAGMA user_version, one transaction per step: a step
// that fails is rolled back whole and leaves the version of the last good step. A store whose
// version is newer than the steps known here is refused and left as it is.
#include "store/sqlite/StoreError.h"

#include <QStringList>

class SqliteConnection;

class SchemaMigrator {
public:
    static StoreResult<int> version(SqliteConnection& connection);
    // Applies steps[version .. end); the result is the version reached.
    static StoreResult<int> migrate(SqliteConnection& connection, const QStringList& steps);
};
