#include "store/screens/BalanceCsvExport.h"

#include "foundation/Days.h"
#include "foundation/GlobalState.h"
#include "store/entities/EntityTable.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreTry.h"

#include <QDir>
#include <QSaveFile>

namespace {

// The keys of the names a row shows; the names come from the tables read once for the export
// (three index probes per row cost more than the rest of the row's read). Every query selects the
// same columns.
const QString rowColumns = QStringLiteral(
    "r.\"pk\", r.\"difference\", r.\"currency\", %1, r.\"account\", r.\"operationDate\", r.\"comment\" ");

// Both sides of each link, the incoming side (record2) first; the counterpart of an exchange
// side is its own place.
const QString linkRowsSql = QStringLiteral("SELECT ") +
    rowColumns.arg(QStringLiteral("CASE WHEN l.\"type\" = 2 THEN r.\"account\" ELSE r.\"object\" END")) +
    QStringLiteral("FROM \"RecordLinks\" l JOIN (SELECT 0 AS side UNION ALL SELECT 1) s "
                   "JOIN \"Record\" r ON r.\"pk\" = CASE s.side WHEN 0 THEN l.\"record2\" ELSE l.\"record1\" END"
                   " WHERE l.\"family\" = ?1 ORDER BY l.\"pk\", s.side");

// "+" keeps SQLite on the key range: the user's index would sort the user's rows for every page.
// The records of links are left out by the export, from the keys it read once (two index probes
// per row in SQL cost more than the rest of the row's read).
const QString userRowsSql = QStringLiteral("SELECT ") + rowColumns.arg(QStringLiteral("r.\"object\"")) +
    QStringLiteral("FROM \"Record\" r WHERE +r.\"user\" = ?1 AND r.\"pk\" > ?2 ORDER BY r.\"pk\" LIMIT ?3");

const QString linkedRecordsSql =
    QStringLiteral("SELECT \"record1\" FROM \"RecordLinks\" WHERE \"record1\" IS NOT NULL"
                   " UNION SELECT \"record2\" FROM \"RecordLinks\" WHERE \"record2\" IS NOT NULL");

// The name of the row kept in `column`: none for a missing key or one the table does not hold.
QByteArray nameOf(const std::unordered_map<qint64, QByteArray>& names, const SqliteStatement& s, int column)
{
    if (s.isNull(column))
        return {};
    const auto found = names.find(s.int64At(column));
    return found == names.end() ? QByteArray() : found->second;
}

// Every name of a table by its key, as UTF-8.
StoreResult<std::unordered_map<qint64, QByteArray>> namesOf(SqliteConnection& db, const char* table)
{
    LW_TRY_ASSIGN(statement,
                  db.prepare(QStringLiteral("SELECT \"pk\", \"name\" FROM \"%1\"").arg(QLatin1String(table))));
    std::unordered_map<qint64, QByteArray> names;
    for (;;) {
        LW_TRY_ASSIGN(row, statement.step());
        if (!row)
            break;
        names.emplace(statement.int64At(0), statement.bytesAt(1));
    }
    return names;
}

StoreError fileError(const QSaveFile& file)
{
    return StoreError{StoreError::fileAccess, file.fileName() + QStringLiteral(": ") + file.errorString()};
}

bool isSafeMailCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('@') || c == QLatin1Char('.') || c == QLatin1Char('_') ||
        c == QLatin1Char('-');
}

} // namespace

// Every row of a bound statement, handed to `take`.
template <class Take> StoreStatus BalanceCsvExport::readRows(SqliteStatement& s, Take take) const
{
    for (;;) {
        auto stepped = s.step();
        if (!stepped)
            return stepped.error();
        if (!stepped.value())
            break;
        RecordCsvRow row;
        row.pk = s.int64At(0);
        row.difference = s.doubleAt(1);
        row.currency = nameOf(names_->currencies, s, 2);
        row.counterpart = nameOf(names_->objects, s, 3);
        row.place = nameOf(names_->objects, s, 4);
        if (!s.isNull(5))
            row.operationDate = QDateTime::fromMSecsSinceEpoch(s.int64At(5), zone_);
        row.comment = s.bytesAt(6); // the text's UTF-8 as stored
        take(std::move(row));
    }
    s.reset();
    return {};
}

BalanceCsvExport::BalanceCsvExport(SqliteConnection& db)
    : db_(db)
{
}

QString BalanceCsvExport::csvFileName(const QString& mail, const QString& day)
{
    QString safe = mail;
    for (QChar& c : safe) {
        if (!isSafeMailCharacter(c))
            c = QLatin1Char('_');
    }
    return safe + day + QStringLiteral(".csv");
}

StoreResult<QByteArray> BalanceCsvExport::getRecordLinksCSVString(qint64 familyPk)
{
    LW_TRY(readNames());
    auto statement = db_.cached(linkRowsSql);
    if (!statement)
        return statement.error();
    QByteArray text;
    auto read = readRows(statement.value()->bind(1, familyPk), [&](const RecordCsvRow& row) { row.appendCSVTo(text); });
    if (!read)
        return read.error();
    return text;
}

StoreStatus BalanceCsvExport::readNames()
{
    if (names_)
        return {};
    LW_TRY_ASSIGN(currencies, namesOf(db_, "Currency"));
    LW_TRY_ASSIGN(objects, namesOf(db_, "MyObject"));
    names_ = Names{std::move(currencies), std::move(objects)};
    return {};
}

StoreStatus BalanceCsvExport::readLinkedRecords()
{
    if (linkedRecords_)
        return {};
    LW_TRY_ASSIGN(statement, db_.prepare(linkedRecordsSql));
    std::unordered_set<qint64> keys;
    for (;;) {
        LW_TRY_ASSIGN(row, statement.step());
        if (!row)
            break;
        keys.insert(statement.int64At(0));
    }
    linkedRecords_ = std::move(keys);
    return {};
}

StoreResult<std::vector<RecordCsvRow>> BalanceCsvExport::getRecordsForUserInRange(qint64 userPk, qint64 afterPk,
                                                                                  int count)
{
    LW_TRY(readNames());
    LW_TRY(readLinkedRecords());
    std::vector<RecordCsvRow> rows;
    rows.reserve(size_t(count));
    // The rows of links read on the way are skipped; the read goes on until the page is full.
    for (bool more = true; more && rows.size() < size_t(count);) {
        LW_TRY_ASSIGN(statement, db_.cached(userRowsSql));
        SqliteStatement& s = statement->bind(1, userPk).bind(2, afterPk).bind(3, qint64(count) - qint64(rows.size()));
        more = false;
        LW_TRY(readRows(s, [&](RecordCsvRow row) {
            more = true;
            afterPk = row.pk;
            if (!linkedRecords_->count(row.pk))
                rows.push_back(std::move(row));
        }));
    }
    return rows;
}

StoreStatus BalanceCsvExport::writeUserRecords(qint64 userPk, QSaveFile& file)
{
    QByteArray text; // one buffer for every page
    for (qint64 after = 0;;) {
        auto page = getRecordsForUserInRange(userPk, after, pageSize);
        if (!page)
            return page.error();
        if (page.value().empty())
            return {};
        text.resize(0); // keeps its capacity
        for (const RecordCsvRow& row : page.value())
            row.appendCSVTo(text);
        if (file.write(text) != text.size())
            return fileError(file);
        after = page.value().back().pk;
    }
}

StoreResult<QString> BalanceCsvExport::writeDataToCSVFormat(const QString& directory)
{
    // One snapshot for the whole export: the engine may commit meanwhile, and the names, the
    // records of links and every page must come from the same store.
    LW_TRY_ASSIGN(snapshot, SqliteTransaction::read(db_));
    auto user = EntityTable<User>::byMoId(db_, currentUserId());
    if (!user)
        return user.error();
    auto family = EntityTable<Family>::byMoId(db_, currentFamilyId());
    if (!family)
        return family.error();
    if (!user.value() || !family.value())
        return StoreError{StoreError::missingObject, QStringLiteral("No current user or family to export")};
    auto members = EntityTable<User>::select(db_, "WHERE \"family\" = ?1 ORDER BY \"pk\"", {family.value()->pk});
    if (!members)
        return members.error();
    if (members.value().empty())
        return StoreError{StoreError::missingObject, QStringLiteral("The family has no users to export")};

    QDir().mkpath(directory);
    QSaveFile file(QDir(directory).filePath(csvFileName(user.value()->mail, todayServerDateString())));
    if (!file.open(QIODevice::WriteOnly))
        return fileError(file);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    auto links = getRecordLinksCSVString(family.value()->pk);
    if (!links)
        return links.error();
    if (file.write(links.value()) != links.value().size())
        return fileError(file);
    for (const User& member : members.value()) {
        if (auto written = writeUserRecords(member.pk, file); !written)
            return written.error(); // QSaveFile drops the unfinished file
    }
    if (!file.commit())
        return fileError(file);
    return file.fileName();
}
