#pragma once
// One SQLite connection (RAII over the C API). It is confined to the queue of its owner, so it
// opens with SQLITE_OPEN_NOMUTEX. `configure` sets the pragmas every store connection needs and
// reads them back, so a pragma that did not take (WAL on a read-only medium, foreign keys in a
// build without them) is an error instead of a silent difference. Statements that a caller runs
// again and again are prepared once and kept (`cached`).
#include "store/sqlite/SqliteStatement.h"
#include "store/sqlite/StoreError.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

class SqliteConnection {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens an existing file, or creates it in ReadWrite mode. Every connection waits up to this
    // long for a store that another connection or process holds busy (a write, the checkpoint of
    // the last connection to close) before it reports it busy.
    static constexpr int busyTimeoutMs = 5000;
    static StoreResult<std::unique_ptr<SqliteConnection>> open(const QString& path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // journal_mode=WAL, foreign_keys=ON and synchronous=FULL, each checked.
    StoreStatus configure();

    // Runs fixed SQL text of our own (schema steps, pragmas); never text built from input.
    StoreStatus exec(const QString& sql);
    StoreResult<SqliteStatement> prepare(const QString& sql);
    // A prepared statement kept by the connection, reset and ready for binding. The reference
    // is valid until the connection closes; finish with it before using the same text again.
    StoreResult<SqliteStatement*> cached(const QString& sql);
    // The first column of the first row of a query without parameters (pragmas, counts).
    StoreResult<QString> scalarText(const QString& sql);
    StoreResult<qint64> scalarInteger(const QString& sql);

    qint64 lastInsertRowId() const;
    bool inTransaction() const;
    QString path() const { return path_; }

private:
    SqliteConnection(sqlite3* db, QString path);
    StoreError errorFor(int resultCode) const;

    sqlite3* db_;
    QString path_;
    QHash<QString, std::shared_ptr<SqliteStatement>> cache_;
};
