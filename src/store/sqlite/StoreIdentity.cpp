/*
 * Decides whether a SQLite file is one of our stores by comparing its application_id mark, its
 * user_version and its sorted list of schema objects with what the schema steps produce for that
 * version, and writes our mark once a file has been accepted. recognise reads the mark first, then
 * the version through SchemaMigrator, then compares the file's objects with a reference list built
 * by replaying the steps into an in-memory database. Reference lists are cached per version behind
 * one mutex, and each successful build is kept for the rest of the process.
 */
#include "store/sqlite/StoreIdentity.h"

#include "store/sqlite/SchemaMigrator.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreSchema.h"
#include "store/sqlite/StoreTry.h"

#include <QHash>
#include <QMutex>

#include <algorithm>

namespace {

StoreError foreignFile(const QString& filePath)
{
    return StoreError{StoreError::foreignFile,
                      QStringLiteral("%1 belongs to another program: it is not a Ledgerwick store").arg(filePath)};
}

// A marked store holds every object of its version; what else it holds was put there by hand and
// is left alone. One that holds none of ours yet must hold nothing at all: a store being created.
bool holdsAll(const QStringList& found, const QStringList& ours)
{
    // This check is needed because all_of over an empty list is true: without it, a marked
    // version-0 file would pass whatever it holds, e.g. found {"table Family"} against ours {}.
    if (ours.isEmpty())
        return found.isEmpty();
    return std::all_of(ours.begin(), ours.end(), [&](const QString& object) { return found.contains(object); });
}

} // namespace

StoreStatus StoreIdentity::recognise(SqliteConnection& connection, const QString& filePath)
{
    LW_TRY_ASSIGN(mark, markOf(connection));
    const bool marked = mark == StoreSchema::applicationId;
    // A nonzero mark other than ours is another program's header; a mark of 0 is still possible
    // for older stores and for new empty files.
    if (mark != 0 && !marked)
        return foreignFile(filePath);
    LW_TRY_ASSIGN(version, SchemaMigrator::version(connection));
    // The schema of a newer version is not known here; the store is refused for its version.
    if (marked && version > StoreSchema::currentVersion())
        return {};
    // Unmarked files may only be at versions 0 to lastUnmarkedVersion (2); e.g. an unmarked file
    // at version 3 is refused here, while a marked one at 3 goes on to the object check.
    if (version < 0 || version > (marked ? StoreSchema::currentVersion() : StoreSchema::lastUnmarkedVersion))
        return foreignFile(filePath);
    LW_TRY_ASSIGN(found, schemaObjects(connection));
    LW_TRY_ASSIGN(ours, schemaObjectsOfVersion(version));
    // Unmarked files must match exactly, so an extra object refuses them; marked files only need
    // to contain every object of ours.
    if (!(marked ? holdsAll(found, ours) : found == ours))
        return foreignFile(filePath);
    return {};
}

StoreStatus StoreIdentity::mark(SqliteConnection& connection)
{
    LW_TRY_ASSIGN(current, markOf(connection));
    // Skips the write when the file is already marked, so marking an accepted store changes
    // nothing in it.
    if (current == StoreSchema::applicationId)
        return {};
    return connection.exec(QStringLiteral("PRAGMA application_id = %1").arg(StoreSchema::applicationId));
}

StoreResult<qint64> StoreIdentity::markOf(SqliteConnection& connection)
{
    return connection.scalarInteger(QStringLiteral("PRAGMA application_id"));
}

StoreResult<QStringList> StoreIdentity::schemaObjects(SqliteConnection& connection)
{
    // The escaped underscore makes LIKE drop only names that literally begin with "sqlite_"; ORDER
    // BY 1 sorts the list so that two lists can be compared with ==.
    LW_TRY_ASSIGN(statement,
                  connection.prepare(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master"
                                                    " WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY 1")));
    QStringList objects;
    for (;;) {
        LW_TRY_ASSIGN(row, statement.step());
        // step answers false once the rows are exhausted, which ends the loop with the collected
        // list.
        if (!row)
            return objects;
        objects.append(statement.textAt(0));
    }
}

StoreResult<QStringList> StoreIdentity::schemaObjectsOfVersion(int version)
{
    // These statics are shared by every caller; the lock covers lookup, build and insert, so two
    // threads never build the same version at once, and a failed build is not stored and is tried
    // again on the next call.
    static QMutex mutex;
    static QHash<int, QStringList> built;
    const QMutexLocker lock(&mutex);
    if (const auto known = built.constFind(version); known != built.constEnd())
        return *known;
    LW_TRY_ASSIGN(objects, buildSchemaObjectsOfVersion(version));
    built.insert(version, objects);
    return objects;
}

StoreResult<QStringList> StoreIdentity::buildSchemaObjectsOfVersion(int version)
{
    LW_TRY_ASSIGN(scratch, SqliteConnection::open(QStringLiteral(":memory:"), SqliteConnection::Mode::ReadWrite));
    // Applying the first `version` steps to an empty database reproduces what a store at that
    // version holds; version 0 applies no step and yields an empty list.
    LW_TRY(SchemaMigrator::migrate(*scratch, StoreSchema::steps().mid(0, version)));
    return schemaObjects(*scratch);
}
