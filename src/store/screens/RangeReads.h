#pragma once
// The date-range reads that the day list and the history share: a family's records of one
// operation type and its transfer or exchange links. Records are read from every member of the
// family, never with a zero amount, latest first, over [start, end). A link belongs to the range
// of its From record (record1); the day list reads links over [start, end), the history over
// [start, end] with both ends included. A range whose end lies before its start holds nothing.
// The queries run on the "Record_user_date" and "Record_operationDate" indexes.
#include "store/entities/DateRange.h"
#include "store/entities/Record.h"
#include "store/entities/RecordLinks.h"
#include "store/sqlite/StoreError.h"

#include <vector>

class SqliteConnection;

class RangeReads {
public:
    enum class LinkEnd { excluded, included };

    static StoreResult<std::vector<Record>> records(SqliteConnection& connection, qint64 familyPk,
                                                    qint32 operationType, const DateRange& range);
    // Latest From record first.
    static StoreResult<std::vector<RecordLinks>> links(SqliteConnection& connection, qint64 familyPk, qint32 type,
                                                       const DateRange& range, LinkEnd end);
};
