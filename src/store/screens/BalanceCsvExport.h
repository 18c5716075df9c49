#pragma once
// The CSV export of the current family's operations: a semicolon-separated UTF-8 file named
// from the current user's e-mail and today's date, in the directory the caller gives (the
// writer gives Documents). The rows of every link come first (incoming side, then outgoing),
// then each family user's records that belong to no link, read 100 at a time so memory stays
// bounded by one page however many records there are.
//
// The file is written atomically (a temporary file replaces it only once complete, mode 0600):
// an export that fails leaves the previous file of that name as it was, and every failure (no
// current user or family, a family without users, a file that cannot be created or written, a
// failed read) is returned. Runs on the writer's storage queue, on its connection.
#include "store/screens/RecordCsvRow.h"
#include "store/sqlite/StoreError.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QSaveFile;
class SqliteConnection;
class SqliteStatement;

class BalanceCsvExport {
public:
    static constexpr int pageSize = 100;

    explicit BalanceCsvExport(SqliteConnection& db);

    // "<e-mail><yyyy-MM-dd>.csv", where every character of the e-mail other than a letter,
    // a digit, "@", ".", "_" or "-" becomes "_", so the e-mail can never name another path.
    static QString csvFileName(const QString& mail, const QString& day);

    // The rows of both records of every link of the family (by internal key), in key order.
    StoreResult<QByteArray> getRecordLinksCSVString(qint64 familyPk);
    // Up to `count` records of the user that belong to no link and whose key is above
    // `afterPk`, in key order. Resuming after the last key read (rather than at an offset)
    // keeps every page as cheap as the first.
    StoreResult<std::vector<RecordCsvRow>> getRecordsForUserInRange(qint64 userPk, qint64 afterPk, int count);

    // The export into `directory` (created when missing); the file's path when it is written.
    StoreResult<QString> writeDataToCSVFormat(const QString& directory);

private:
    // The names of currencies and of places, categories and sources, read once for the export.
    struct Names {
        std::unordered_map<qint64, QByteArray> currencies;
        std::unordered_map<qint64, QByteArray> objects;
    };
    StoreStatus readNames();
    // The keys of every record a link holds, read once for the export.
    StoreStatus readLinkedRecords();
    StoreStatus writeUserRecords(qint64 userPk, QSaveFile& file);
    template <class Take> StoreStatus readRows(SqliteStatement& s, Take take) const;

    SqliteConnection& db_;
    // The device's zone, read once: a conversion to local time per row would ask the system
    // for its zone every time.
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    std::optional<Names> names_;
    std::optional<std::unordered_set<qint64>> linkedRecords_;
};
