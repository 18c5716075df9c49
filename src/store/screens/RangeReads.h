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

    // What a range's sums take from one of its operations: the service id of its currency (0
    // when it has none), its amount and its date (the From record's for a link), in milliseconds
    // since the epoch as stored.
    struct Amount {
        qint32 currencyId = 0;
        double difference = 0.0;
        qint64 operationDate = 0;
    };

    static StoreResult<std::vector<Record>> records(SqliteConnection& connection, qint64 familyPk, qint32 operationType,
                                                    const DateRange& range);
    // Latest From record first.
    static StoreResult<std::vector<RecordLinks>> links(SqliteConnection& connection, qint64 familyPk, qint32 type,
                                                       const DateRange& range, LinkEnd end);

    // For sums, without reading the rows whole: the amounts of the records `records` reads, and the
    // From records' amounts of the links `links` reads with both ends included whose two records
    // are both in the store; in the order of those reads, so that sums add as the lists do.
    static StoreResult<std::vector<Amount>> recordAmounts(SqliteConnection& connection, qint64 familyPk,
                                                          qint32 operationType, const DateRange& range);
    static StoreResult<std::vector<Amount>> linkAmounts(SqliteConnection& connection, qint64 familyPk, qint32 type,
                                                        const DateRange& range);
};
