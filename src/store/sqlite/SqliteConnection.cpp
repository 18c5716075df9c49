#include "store/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

SqliteConnection::SqliteConnection(sqlite3* db, QString path)
    : db_(db)
    , path_(std::move(path))
{
}

SqliteConnection::~SqliteConnection()
{
    cache_.clear(); // statements first: a connection with live statements does not close
    sqlite3_close_v2(db_);
}

StoreResult<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString& path, Mode mode)
{
    // NOMUTEX drops SQLite's per-connection locking. Only ReadWrite may create a missing file.
    const int flags = SQLITE_OPEN_NOMUTEX |
        (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can fail and still hand back a handle that carries the message. Without
        // one, only the generic text of the code is available.
        StoreError error{rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc))};
        // A handle returned on failure must still be closed. Closing a null handle does nothing.
        sqlite3_close_v2(db);
        return error;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db, path));
}

StoreStatus SqliteConnection::configure()
{
    struct Setting {
        const char* set;
        const char* read;
        const char* expected;
    };
    static const Setting settings[] = {
        {"PRAGMA journal_mode=WAL", "PRAGMA journal_mode", "wal"},
        {"PRAGMA foreign_keys=ON", "PRAGMA foreign_keys", "1"},
        {"PRAGMA synchronous=FULL", "PRAGMA synchronous", "2"},
    };
    for (const Setting& setting : settings) {
        if (auto set = scalarText(QString::fromLatin1(setting.set)); !set)
            return set.error();
        auto value = scalarText(QString::fromLatin1(setting.read));
        if (!value)
            return value.error();
        // The comparison ignores case. For example, journal_mode answers the text "wal", and
        // synchronous answers the number 2 as "2".
        if (value.value().compare(QLatin1String(setting.expected), Qt::CaseInsensitive) != 0)
            return StoreError{
                SQLITE_ERROR,
                QStringLiteral("%1 did not take effect (%2)").arg(QLatin1String(setting.set), value.value())};
    }
    return {};
}

StoreError SqliteConnection::errorFor(int resultCode) const
{
    return StoreError{resultCode, QString::fromUtf8(sqlite3_errmsg(db_))};
}

StoreStatus SqliteConnection::exec(const QString& sql)
{
    char* message = nullptr;
    // sqlite3_exec runs every statement in the text in turn and stops at the first that fails.
    // That failing statement's message is allocated by SQLite and freed below.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return {};
    StoreError error{rc, message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc))};
    sqlite3_free(message);
    return error;
}

StoreResult<SqliteStatement> SqliteConnection::prepare(const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The byte length is passed, so SQLite does not have to scan for a terminating zero.
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        return errorFor(rc);
    return SqliteStatement(db_, statement);
}

StoreResult<SqliteStatement*> SqliteConnection::cached(const QString& sql)
{
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
        auto prepared = prepare(sql);
        if (!prepared)
            return prepared.error();
        // The statement is held by shared_ptr because it is move-only and the hash stores copyable
        // values. The pointer returned stays stable while the entry lives.
        found = cache_.insert(sql, std::make_shared<SqliteStatement>(std::move(prepared).value()));
    }
    SqliteStatement* statement = found.value().get();
    // Each use starts from a reset statement with cleared bindings, whatever the previous user
    // left behind.
    statement->reset();
    return statement;
}

StoreResult<QString> SqliteConnection::scalarText(const QString& sql)
{
    auto statement = prepare(sql);
    if (!statement)
        return statement.error();
    auto row = statement.value().step();
    if (!row)
        return row.error();
    // A query that returns no row answers a null QString instead of an error.
    return row.value() ? statement.value().textAt(0) : QString();
}

StoreResult<qint64> SqliteConnection::scalarInteger(const QString& sql)
{
    auto text = scalarText(sql);
    if (!text)
        return text.error();
    // Text that is not a number, including the null text from an empty result, converts to 0.
    return text.value().toLongLong();
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteConnection::inTransaction() const
{
    // SQLite leaves autocommit mode while a transaction is open, so 0 means one is active.
    return sqlite3_get_autocommit(db_) == 0;
}
