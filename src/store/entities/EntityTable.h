#pragma once
// Generic row access for every entity struct, driven by EntityTraits: insert (which assigns the
// internal key), update, delete and select with a literal filter. Statements are prepared once
// per connection and kept. Everything runs inside whatever transaction the caller has open. The
// dates a select reads back are made in the system's zone, looked up once for the select (a
// local-time conversion would look at the zone file again for every date).
#include "foundation/SystemZone.h"
#include "store/entities/EntityTraits.h"
#include "store/sqlite/SqlFilter.h"
#include "store/sqlite/SqliteConnection.h"

#include <QStringList>
#include <QTimeZone>
#include <QVariantList>

#include <bit>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace entity_detail {

template <class T> void bindValue(SqliteStatement& s, int index, const T& value)
{
    s.bind(index, value);
}

inline void bindValue(SqliteStatement& s, int index, const std::optional<qint32>& value)
{
    value ? s.bind(index, *value) : s.bindNull(index);
}

inline void readValue(const SqliteStatement& s, int c, qint32& v)
{
    v = qint32(s.int64At(c));
}
inline void readValue(const SqliteStatement& s, int c, qint64& v)
{
    v = s.int64At(c);
}
inline void readValue(const SqliteStatement& s, int c, double& v)
{
    v = s.doubleAt(c);
}
inline void readValue(const SqliteStatement& s, int c, bool& v)
{
    v = s.int64At(c) != 0;
}
inline void readValue(const SqliteStatement& s, int c, QString& v)
{
    v = s.textAt(c);
}
inline void readValue(const SqliteStatement& s, int c, QByteArray& v)
{
    v = s.bytesAt(c);
}
inline void readValue(const SqliteStatement& s, int c, RowRef& v)
{
    v = s.keyAt(c);
}
inline void readValue(const SqliteStatement& s, int c, std::optional<qint32>& v)
{
    v = s.isNull(c) ? std::nullopt : std::optional<qint32>(qint32(s.int64At(c)));
}

// Reads a column into its member; dates in `zone`.
template <class T> void readColumn(const SqliteStatement& s, int c, T& v, const QTimeZone& zone)
{
    if constexpr (std::is_same_v<T, QDateTime>)
        v = s.dateAt(c, zone);
    else
        readValue(s, c, v);
}

// Whether two values are stored alike: texts and bytes told apart from NULL, dates by the
// milliseconds stored (every invalid date is NULL), doubles bit for bit.
template <class T> bool storedAlike(const T& a, const T& b)
{
    return a == b;
}
inline bool storedAlike(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}
inline bool storedAlike(const QByteArray& a, const QByteArray& b)
{
    return a.isNull() == b.isNull() && a == b;
}
inline bool storedAlike(const QDateTime& a, const QDateTime& b)
{
    return a.isValid() == b.isValid() && (!a.isValid() || a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch());
}
inline bool storedAlike(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

inline QString quoted(const char* name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

} // namespace entity_detail

template <class E> class EntityTable {
public:
    using Traits = EntityTraits<E>;

    static QString tableName() { return QLatin1String(Traits::table); }

    static QStringList columnNames()
    {
        QStringList names;
        std::apply([&](const auto&... c) { (names.append(QLatin1String(c.name)), ...); }, Traits::columns);
        return names;
    }

    static StoreStatus insert(SqliteConnection& connection, E& row)
    {
        static const QString sql = buildInsert();
        auto statement = connection.cached(sql);
        if (!statement)
            return statement.error();
        bindColumns(*statement.value(), row);
        if (auto done = statement.value()->run(); !done)
            return done;
        row.pk = connection.lastInsertRowId();
        return {};
    }

    static StoreStatus update(SqliteConnection& connection, const E& row)
    {
        static const QString sql = buildUpdate();
        auto statement = connection.cached(sql);
        if (!statement)
            return statement.error();
        bindColumns(*statement.value(), row);
        statement.value()->bind(int(std::tuple_size_v<decltype(Traits::columns)>) + 1, row.pk);
        return statement.value()->run();
    }

    // True when both rows store the same value in every column (their keys aside): an update
    // of the one with the other's values would change nothing.
    static bool storedAlike(const E& a, const E& b)
    {
        return std::apply(
            [&](const auto&... c) { return (entity_detail::storedAlike(a.*(c.member), b.*(c.member)) && ...); },
            Traits::columns);
    }

    static StoreStatus remove(SqliteConnection& connection, qint64 pk)
    {
        static const QString sql = QStringLiteral("DELETE FROM %1 WHERE \"pk\" = ?1").arg(quotedTable());
        auto statement = connection.cached(sql);
        if (!statement)
            return statement.error();
        return statement.value()->bind(1, pk).run();
    }

    // Every row the filter selects, in the filter's order; an empty list when none does.
    static StoreResult<std::vector<E>> select(SqliteConnection& connection, const SqlFilter& filter,
                                              const QVariantList& parameters = {})
    {
        auto statement = connection.cached(selectPrefix() + QLatin1Char(' ') + filter.text());
        if (!statement)
            return statement.error();
        SqliteStatement& s = *statement.value();
        for (int i = 0; i < parameters.size(); ++i)
            s.bind(i + 1, parameters[i]);
        const QTimeZone zone = hasDates() ? SystemZone::current() : QTimeZone();
        std::vector<E> rows;
        for (;;) {
            auto row = s.step();
            if (!row)
                return row.error();
            if (!row.value())
                break;
            rows.push_back(readRow(s, zone));
        }
        s.reset(); // releases the read so the connection holds no open statement
        return rows;
    }

    static StoreResult<std::optional<E>> first(SqliteConnection& connection, const SqlFilter& filter,
                                               const QVariantList& parameters = {})
    {
        auto rows = select(connection, filter, parameters);
        if (!rows)
            return rows.error();
        if (rows.value().empty())
            return std::optional<E>();
        return std::optional<E>(std::move(rows.value().front()));
    }

    static StoreResult<std::optional<E>> byKey(SqliteConnection& connection, qint64 pk)
    {
        return first(connection, "WHERE \"pk\" = ?1", {pk});
    }

    // The first row (in key order) whose moId is the id.
    static StoreResult<std::optional<E>> byMoId(SqliteConnection& connection, qint64 moId)
    {
        return first(connection, "WHERE \"moId\" = ?1 ORDER BY \"pk\" LIMIT 1", {moId});
    }

private:
    static QString quotedTable() { return entity_detail::quoted(Traits::table); }

    static QStringList quotedColumns()
    {
        QStringList names;
        for (const QString& name : columnNames())
            names.append(QLatin1Char('"') + name + QLatin1Char('"'));
        return names;
    }

    static QString buildInsert()
    {
        const QStringList names = quotedColumns();
        QStringList placeholders;
        for (int i = 1; i <= names.size(); ++i)
            placeholders.append(QStringLiteral("?%1").arg(i));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quotedTable(), names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
    }

    // A row whose columns all hold their values already is not written (nor its indexes).
    static QString buildUpdate()
    {
        const QStringList names = quotedColumns();
        QStringList assignments;
        QStringList differences;
        for (int i = 0; i < names.size(); ++i) {
            assignments.append(QStringLiteral("%1 = ?%2").arg(names[i]).arg(i + 1));
            differences.append(QStringLiteral("%1 IS NOT ?%2").arg(names[i]).arg(i + 1));
        }
        return QStringLiteral("UPDATE %1 SET %2 WHERE \"pk\" = ?%3 AND (%4)")
            .arg(quotedTable(), assignments.join(QLatin1Char(',')))
            .arg(names.size() + 1)
            .arg(differences.join(QStringLiteral(" OR ")));
    }

    static QString selectPrefix()
    {
        static const QString prefix =
            QStringLiteral("SELECT \"pk\",%1 FROM %2").arg(quotedColumns().join(QLatin1Char(',')), quotedTable());
        return prefix;
    }

    static void bindColumns(SqliteStatement& s, const E& row)
    {
        int index = 0;
        std::apply([&](const auto&... c) { (entity_detail::bindValue(s, ++index, row.*(c.member)), ...); },
                   Traits::columns);
    }

    static constexpr bool hasDates()
    {
        return std::apply(
            [](const auto&... c) {
                return (std::is_same_v<std::decay_t<decltype(std::declval<E&>().*(c.member))>, QDateTime> || ...);
            },
            Traits::columns);
    }

    static E readRow(const SqliteStatement& s, const QTimeZone& zone)
    {
        E row;
        row.pk = s.int64At(0);
        int index = 0;
        std::apply([&](const auto&... c) { (entity_detail::readColumn(s, ++index, row.*(c.member), zone), ...); },
                   Traits::columns);
        return row;
    }
};
