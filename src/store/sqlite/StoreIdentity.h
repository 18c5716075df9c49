#pragma once
// Tells our store from any other SQLite file before anything is written to it. A store of ours
// carries our mark in its header (PRAGMA application_id), or none when it was made before the mark
// existed. A file without a mark is ours only when its schema is exactly what our schema steps
// make for its version: nothing at all for a store being created, every table, index and trigger
// of its version for a store made before the mark existed. A mark alone proves nothing (any
// program can write that number): a marked file must hold every object of its version, and
// nothing at all at version 0. Anything else belongs to another program and is refused, so it
// never gets our tables. A marked store of a newer version is left to the version check.
#include "store/sqlite/StoreError.h"

#include <QString>
#include <QStringList>

class SqliteConnection;

class StoreIdentity {
public:
    // Fails with `foreignFile` unless the file is a store of ours, marked or not; reads only.
    static StoreStatus recognise(SqliteConnection& connection, const QString& filePath);
    // Writes our mark into a store `recognise` accepted, when it does not carry it yet.
    static StoreStatus mark(SqliteConnection& connection);

private:
    static StoreResult<qint64> markOf(SqliteConnection& connection);
    // "type name" of every schema object but SQLite's own, sorted.
    static StoreResult<QStringList> schemaObjects(SqliteConnection& connection);
    // The schema objects our steps make up to `version`, built in a scratch in-memory database
    // once per version and process: every connection to a store asks for them.
    static StoreResult<QStringList> schemaObjectsOfVersion(int version);
    static StoreResult<QStringList> buildSchemaObjectsOfVersion(int version);
};
