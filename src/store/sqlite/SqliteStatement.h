#pragma once
// One prepared SQLite statement. Values reach SQL only as bound parameters (1-based, as SQLite
// counts them); the statement is finalised when the object goes. A bind failure is remembered
// and reported by the next step, so call sites stay a plain chain of binds.
#include "store/sqlite/StoreError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bindNull(int index);
    SqliteStatement& bind(int index, qint64 value);
    SqliteStatement& bind(int index, qint32 value) { return bind(index, qint64(value)); }
    SqliteStatement& bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    SqliteStatement& bind(int index, double value);
    // A null QString binds NULL; an empty one binds the empty text.
    SqliteStatement& bind(int index, const QString& value);
    SqliteStatement& bind(int index, const QByteArray& value);
    // Dates are stored as milliseconds since the epoch; an invalid date binds NULL.
    SqliteStatement& bind(int index, const QDateTime& value);
    SqliteStatement& bind(int index, const std::optional<qint64>& value);
    // For query parameters of mixed types: integers, booleans, doubles, texts, bytes, dates.
    SqliteStatement& bind(int index, const QVariant& value);

    // Advances one row: true when a row is ready to read, false when the statement is done.
    StoreResult<bool> step();
    // Steps until done (for statements that return no rows).
    StoreStatus run();
    // Makes the statement ready for new bindings.
    void reset();

    bool isNull(int column) const;
    qint64 int64At(int column) const;
    double doubleAt(int column) const;
    // NULL reads as a null QString, the empty text as an empty (non-null) one.
    QString textAt(int column) const;
    QByteArray bytesAt(int column) const;
    // The date in `zone` (the caller looks it up once for all the rows it reads); in local time
    // when the zone is not valid.
    QDateTime dateAt(int column, const QTimeZone& zone) const;
    std::optional<qint64> keyAt(int column) const;

private:
    SqliteStatement& check(int resultCode);

    sqlite3* db_;
    sqlite3_stmt* statement_;
    int bindError_ = 0;
};
