/*
 * Runs the range reads declared in RangeReads.h as SQL on a connection the caller already holds.
 * The row reads pass a WHERE tail to EntityTable's select. The amount reads go through the local
 * amounts helper, which binds positional parameters and collects three columns per row. Each read
 * returns an empty list for an empty range before it touches the connection. Each query orders by
 * operation date and then by key, both descending, so a list and its sums come back in the same
 * order.
 */
#include "store/screens/RangeReads.h"

#include "store/entities/EntityTable.h"
#include "store/sqlite/StoreTry.h"

namespace {

// Binds the parameters in order to ?1, ?2 and so on, since SQLite positions start at 1, then steps
// until no row is left.
StoreResult<std::vector<RangeReads::Amount>> amounts(SqliteConnection& connection, const QString& sql,
                                                     const QVariantList& parameters)
{
    LW_TRY_ASSIGN(statement, connection.cached(sql));
    for (int i = 0; i < parameters.size(); ++i)
        statement->bind(i + 1, parameters[i]);
    std::vector<RangeReads::Amount> read;
    for (;;) {
        LW_TRY_ASSIGN(row, statement->step());
        if (!row)
            break;
        // Column 0 is the currency's service id, narrowed to 32 bits, and columns 1 and 2 are the
        // amount and the date. Every query passed here must select them in that order.
        read.push_back({qint32(statement->int64At(0)), statement->doubleAt(1), statement->int64At(2)});
    }
    statement->reset(); // releases the read so the connection holds no open statement
    return read;
}

} // namespace

StoreResult<std::vector<Record>> RangeReads::records(SqliteConnection& connection, qint64 familyPk,
                                                     qint32 operationType, const DateRange& range)
{
    if (range.isEmpty())
        return std::vector<Record>();
    // Members are found through the family's users, so a record of any user of the family counts.
    // With start 1000 and end 2000, a record dated 2000 is not read here; it belongs to the next
    // range.
    return EntityTable<Record>::select(
        connection,
        "WHERE \"user\" IN (SELECT \"pk\" FROM \"User\" WHERE \"family\" = ?1) AND \"operationType\" = ?2"
        " AND \"difference\" != 0.0 AND \"operationDate\" >= ?3 AND \"operationDate\" < ?4"
        " ORDER BY \"operationDate\" DESC, \"pk\" DESC",
        {familyPk, operationType, range.start, range.end});
}

StoreResult<std::vector<RecordLinks>> RangeReads::links(SqliteConnection& connection, qint64 familyPk, qint32 type,
                                                        const DateRange& range, LinkEnd end)
{
    if (range.isEmpty())
        return std::vector<RecordLinks>();
    // The unary + keeps SQLite off the family index: the few records of the range, found by date,
    // lead to their links through "RecordLinks_record1" instead of every link of the family.
    const QVariantList parameters{familyPk, type, range.start, range.end};
    // Only the date bound differs. With end 2000, a link whose From record is dated 2000 is read
    // by the history (included) but not by the day list (excluded).
    if (end == LinkEnd::excluded)
        return EntityTable<RecordLinks>::select(
            connection,
            "WHERE +\"family\" = ?1 AND \"type\" = ?2 AND \"record1\" IN (SELECT \"pk\" FROM \"Record\""
            " WHERE \"operationDate\" >= ?3 AND \"operationDate\" < ?4)"
            " ORDER BY (SELECT \"operationDate\" FROM \"Record\" WHERE \"Record\".\"pk\" = \"RecordLinks\".\"record1\")"
            " DESC, \"pk\" DESC",
            parameters);
    return EntityTable<RecordLinks>::select(
        connection,
        "WHERE +\"family\" = ?1 AND \"type\" = ?2 AND \"record1\" IN (SELECT \"pk\" FROM \"Record\""
        " WHERE \"operationDate\" >= ?3 AND \"operationDate\" <= ?4)"
        " ORDER BY (SELECT \"operationDate\" FROM \"Record\" WHERE \"Record\".\"pk\" = \"RecordLinks\".\"record1\")"
        " DESC, \"pk\" DESC",
        parameters);
}

StoreResult<std::vector<RangeReads::Amount>> RangeReads::recordAmounts(SqliteConnection& connection, qint64 familyPk,
                                                                       qint32 operationType, const DateRange& range)
{
    if (range.isEmpty())
        return std::vector<Amount>();
    // The LEFT JOIN keeps a record whose currency key matches no currency, and COALESCE gives it
    // currency id 0 instead of dropping it. The sums therefore count the same records that
    // records() lists.
    return amounts(
        connection,
        QStringLiteral(
            "SELECT COALESCE(c.\"moId\", 0), r.\"difference\", r.\"operationDate\" FROM \"Record\" r"
            " LEFT JOIN \"Currency\" c ON c.\"pk\" = r.\"currency\""
            " WHERE r.\"user\" IN (SELECT \"pk\" FROM \"User\" WHERE \"family\" = ?1) AND r.\"operationType\" = ?2"
            " AND r.\"difference\" != 0.0 AND r.\"operationDate\" >= ?3 AND r.\"operationDate\" < ?4"
            " ORDER BY r.\"operationDate\" DESC, r.\"pk\" DESC"),
        {familyPk, operationType, range.start, range.end});
}

StoreResult<std::vector<RangeReads::Amount>> RangeReads::linkAmounts(SqliteConnection& connection, qint64 familyPk,
                                                                     qint32 type, const DateRange& range)
{
    if (range.isEmpty())
        return std::vector<Amount>();
    // The inner join drops a link whose From record is gone, and EXISTS drops one whose To record
    // is gone. The end is always included, matching links() with LinkEnd::included, and ties are
    // ordered by the link's key.
    return amounts(
        connection,
        QStringLiteral(
            "SELECT COALESCE(c.\"moId\", 0), r.\"difference\", r.\"operationDate\" FROM \"RecordLinks\" l"
            " JOIN \"Record\" r ON r.\"pk\" = l.\"record1\""
            " LEFT JOIN \"Currency\" c ON c.\"pk\" = r.\"currency\""
            " WHERE +l.\"family\" = ?1 AND l.\"type\" = ?2 AND r.\"operationDate\" >= ?3"
            " AND r.\"operationDate\" <= ?4 AND EXISTS (SELECT 1 FROM \"Record\" WHERE \"pk\" = l.\"record2\")"
            " ORDER BY r.\"operationDate\" DESC, l.\"pk\" DESC"),
        {familyPk, type, range.start, range.end});
}
