/*
 * Owns one sqlite3_stmt and finalises it on destruction. Each bind goes through check, which keeps
 * the first failing result code. step returns that code before running the statement, and reset
 * clears it together with the bindings. Readers interpret a column by the type the caller expects:
 * dates as milliseconds, keys as optional integers, and text or bytes with NULL kept apart from
 * empty.
 */
#include "store/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* statement)
    : db_(db)
    , statement_(statement)
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_)
    , statement_(std::exchange(other.statement_, nullptr))
    , bindError_(other.bindError_)
{
}

SqliteStatement& SqliteStatement::check(int resultCode)
{
    // Only the first failure is kept. A later bind error does not hide the one that broke the
    // chain.
    if (resultCode != SQLITE_OK && bindError_ == 0)
        bindError_ = resultCode;
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    return check(sqlite3_bind_null(statement_, index));
}

SqliteStatement& SqliteStatement::bind(int index, qint64 value)
{
    return check(sqlite3_bind_int64(statement_, index, value));
}

SqliteStatement& SqliteStatement::bind(int index, double value)
{
    return check(sqlite3_bind_double(statement_, index, value));
}

SqliteStatement& SqliteStatement::bind(int index, const QString& value)
{
    if (value.isNull())
        return bindNull(index);
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this method
    // returns.
    return check(sqlite3_bind_text64(statement_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8));
}

SqliteStatement& SqliteStatement::bind(int index, const QByteArray& value)
{
    if (value.isNull())
        return bindNull(index);
    return check(
        sqlite3_bind_blob64(statement_, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT));
}

SqliteStatement& SqliteStatement::bind(int index, const QDateTime& value)
{
    if (!value.isValid())
        return bindNull(index);
    // The date is stored as an integer of UTC milliseconds since the epoch, independent of the
    // date's own time zone.
    return bind(index, value.toMSecsSinceEpoch());
}

SqliteStatement& SqliteStatement::bind(int index, const std::optional<qint64>& value)
{
    return value ? bind(index, *value) : bindNull(index);
}

SqliteStatement& SqliteStatement::bind(int index, const QVariant& value)
{
    if (value.isNull())
        return bindNull(index);
    // The dispatch goes by the variant's stored type. Any type not listed, such as QString itself,
    // binds as the variant's text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        // This calls the inline bool overload, which binds 1 or 0.
        return bind(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::QByteArray:
        return bind(index, value.toByteArray());
    case QMetaType::QDateTime:
        return bind(index, value.toDateTime());
    default:
        return bind(index, value.toString());
    }
}

StoreResult<bool> SqliteStatement::step()
{
    // A bind failure stops here without executing the statement, so a partly bound statement never
    // writes.
    if (bindError_ != 0)
        return StoreError{bindError_, QString::fromUtf8(sqlite3_errstr(bindError_))};
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code is an error, with the connection's message for it.
    return StoreError{rc, QString::fromUtf8(sqlite3_errmsg(db_))};
}

StoreStatus SqliteStatement::run()
{
    // Rows, if any, are stepped over and discarded until SQLITE_DONE.
    for (;;) {
        auto row = step();
        if (!row)
            return row.error();
        if (!row.value())
            return {};
    }
}

void SqliteStatement::reset()
{
    // Resetting alone keeps the old values bound. Clearing sets every parameter back to NULL, so
    // nothing from the previous use leaks into the next.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    bindError_ = 0;
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64At(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::doubleAt(int column) const
{
    return sqlite3_column_double(statement_, column);
}

QString SqliteStatement::textAt(int column) const
{
    // The text is fetched before its byte count, so the count describes the UTF-8 form just
    // produced.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text)
        return {};
    const int size = sqlite3_column_bytes(statement_, column);
    // fromUtf8 of zero bytes may answer a null string; the empty text must stay non-null.
    return size == 0 ? QString(QLatin1String("")) : QString::fromUtf8(text, size);
}

QByteArray SqliteStatement::bytesAt(int column) const
{
    if (isNull(column))
        return {};
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    // SQLite returns a null pointer for a zero-length blob. The empty literal keeps an empty,
    // non-null array distinct from the NULL handled above.
    return size == 0 ? QByteArray("") : QByteArray(static_cast<const char*>(data), size);
}

QDateTime SqliteStatement::dateAt(int column, const QTimeZone& zone) const
{
    if (isNull(column))
        return {};
    if (!zone.isValid())
        return QDateTime::fromMSecsSinceEpoch(int64At(column));
    return QDateTime::fromMSecsSinceEpoch(int64At(column), zone);
}

std::optional<qint64> SqliteStatement::keyAt(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return int64At(column);
}
