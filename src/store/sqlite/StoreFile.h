#pragma once
// The store file "Ledgerwick.sqlite": created with mode 0600, checked before anything writes to
// it, configured and migrated. A file that is not a database, belongs to another program, fails
// quick_check or was written by a newer schema is left exactly as it is and reported, never
// deleted: it may hold changes that were never sent. A store or folder that cannot be written is
// reported at open, before the user enters anything that could not be saved.
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreError.h"

#include <QString>

#include <memory>

class StoreFile {
public:
    static constexpr const char* fileName = "Ledgerwick.sqlite";

    static QString path(const QString& directory);
    // The first connection of the process (the engine's): creates the file when absent, checks it,
    // configures the connection and brings the schema to the current version.
    static StoreResult<std::unique_ptr<SqliteConnection>> open(const QString& directory);
    // Every further connection: the file must exist with the current schema; nothing is migrated.
    static StoreResult<std::unique_ptr<SqliteConnection>> connect(const QString& directory);

private:
    static StoreStatus checkWritable(const QString& filePath);
    static StoreStatus createIfAbsent(const QString& filePath);
    static StoreStatus inspect(const QString& filePath);
    // The checks that read the file as a database; the reader is closed when this returns.
    static StoreStatus inspectContents(const QString& filePath);
};
