#include "store/screens/RangeReads.h"

#include "store/entities/EntityTable.h"

StoreResult<std::vector<Record>> RangeReads::records(SqliteConnection& connection, qint64 familyPk,
                                                     qint32 operationType, const DateRange& range)
{
    if (range.isEmpty())
        return std::vector<Record>();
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
