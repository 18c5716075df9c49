// Benchmark: one month of history loaded the way a history screen loads it, on a generated store
// of 100,000 records over ten years (two family members; a tenth of the records are the sides of
// transfers). A load is a HistoryLoad on its "LoadHistoryQueue", as the history's day and week
// screens make it: it reads the month's expenses, incomes, transfers and exchanges in one read
// transaction and turns every record into its history row (ExpenseObject, MoveMoneyObject,
// ChangeMoneyObject) with the names of its place, category and currency. The reference runs the
// same range queries, joined to the same names, with the sqlite3 command-line tool on the same
// file. Both repeat the load for twelve different months; each side runs five times, turn about,
// and its fastest run counts.
// Prints one line: "history_month: ours X s, reference Y s, ratio Z, peak RSS N MB"; the query
// plans of the two range reads go to standard error.
#include "BenchSupport.h"
#include "foundation/GlobalState.h"
#include "platform/DispatchQueue.h"
#include "reports/HistoryLoad.h"
#include "store/entities/EntityTable.h"
#include "store/screens/HistoryCoreDataStorage.h"
#include "store/sqlite/StoreFile.h"
#include "store/sqlite/StoreTry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int recordCount = 100000;
constexpr int years = 10;
constexpr int loads = 12;
constexpr int runs = 5;
const QDate firstDay(2016, 1, 1);

// The family (id 1) with users 7 and 8, four places, eight categories, two currencies, and the
// records spread evenly over ten years.
void generate(SqliteConnection& db)
{
    if (!db.exec(QStringLiteral("BEGIN")))
        benchFail("seed", QStringLiteral("BEGIN failed"));
    Family family;
    family.moId = 1;
    const qint64 familyPk = benchInserted(db, family);
    std::vector<qint64> users;
    for (const qint64 id : {7, 8}) {
        User user;
        user.moId = id;
        user.family = familyPk;
        users.push_back(benchInserted(db, user));
    }
    const qint64 placeType = benchInserted(db, ObjectType{0, ObjectType::repository, QString(), familyPk});
    const qint64 categoryType = benchInserted(db, ObjectType{0, ObjectType::category, QString(), familyPk});
    std::vector<std::pair<qint64, qint32>> places, categories, currencies;
    for (int i = 0; i < 12; ++i) {
        MyObject object;
        object.moId = 100 + i;
        object.name = QStringLiteral("Object %1").arg(i);
        object.objectType = i < 4 ? placeType : categoryType;
        (i < 4 ? places : categories).push_back({benchInserted(db, object), object.moId});
    }
    for (int i = 0; i < 2; ++i) {
        Currency currency;
        currency.moId = 300 + i;
        currency.name = i ? QStringLiteral("USD") : QStringLiteral("RUB");
        currency.family = familyPk;
        currencies.push_back({benchInserted(db, currency), currency.moId});
    }
    const qint64 span = QDateTime(firstDay, QTime(0, 0)).secsTo(QDateTime(firstDay.addYears(years), QTime(0, 0)));
    const QDateTime start(firstDay, QTime(0, 0));
    for (int i = 0; i < recordCount; ++i) {
        Record record;
        record.moId = 50000 + i;
        record.operationDate = start.addSecs(span * i / recordCount);
        record.user = users[i % 2];
        const auto& place = places[i % places.size()];
        const auto& currency = currencies[(i / 7) % currencies.size()];
        record.account = place.first;
        record.accountId = place.second;
        record.currency = currency.first;
        record.currencyID = currency.second;
        record.comment = i % 3 ? QString() : QStringLiteral("note %1").arg(i);
        if (i % 20 < 2) { // a transfer or exchange: this record and the next one
            const bool exchange = i % 40 == 0;
            record.operationType = exchange ? Record::exchange : Record::transfer;
            record.difference = i % 2 ? 15.0 : -15.0;
            record.object = places[(i + 1) % places.size()].first;
            record.objectId = places[(i + 1) % places.size()].second;
            const qint64 pk = benchInserted(db, record);
            if (i % 2) {
                RecordLinks links;
                links.type = exchange || (i - 1) % 40 == 0 ? RecordLinks::change : RecordLinks::move;
                links.record1 = pk - 1;
                links.record2 = pk;
                links.family = familyPk;
                benchInserted(db, links);
            }
            continue;
        }
        const bool income = i % 5 == 0;
        record.operationType = income ? Record::income : Record::expense;
        record.difference = (income ? 1.0 : -1.0) * (1 + i % 900) / 10.0;
        const auto& category = categories[i % categories.size()];
        record.object = category.first;
        record.objectId = category.second;
        benchInserted(db, record);
    }
    if (!db.exec(QStringLiteral("COMMIT")))
        benchFail("seed", QStringLiteral("COMMIT failed"));
}

DateRange monthRange(int load)
{
    const QDate month = firstDay.addMonths(6 + load * 9); // spread over the ten years
    return {QDateTime(month, QTime(0, 0)), QDateTime(month.addMonths(1), QTime(0, 0))};
}

// One history load of the month, as the day and week screens make it (HistoryLoad: one read
// transaction, the names of the rows each read once): the month's operations as rows, latest first;
// the number of rows. Without `convert` only the storage's four range reads.
std::size_t loadMonth(const QString& directory, const DateRange& range, bool convert = true)
{
    DispatchQueue loadQueue{QLatin1String(HistoryCoreDataStorage::queueLabel)};
    std::size_t rows = 0;
    loadQueue.sync([&] {
        if (!convert) {
            HistoryCoreDataStorage history(directory, loadQueue);
            for (const qint32 type : {Record::expense, Record::income})
                if (!history.getRecordsForDateRangeAndOperationType(range, type))
                    benchFail("ours", QStringLiteral("the records could not be read"));
            for (const qint32 type : {RecordLinks::move, RecordLinks::change})
                if (!history.getRecordLinksForDateRangeWithType(range, type))
                    benchFail("ours", QStringLiteral("the links could not be read"));
            return;
        }
        const HistoryContent content =
            HistoryLoad::run(directory, loadQueue, [&](HistoryLoad& load) -> StoreResult<HistoryContent> {
                LW_TRY_ASSIGN(operations,
                              load.rows(range, {Record::expense, Record::income, Record::transfer, Record::exchange}));
                HistoryContent found;
                found.rows = std::move(operations);
                return found;
            });
        if (content.failed)
            benchFail("ours", QStringLiteral("the month could not be read"));
        rows = content.rows.size();
    });
    return rows;
}

// The same reads as SQL text for the sqlite3 tool: the records with their names, and the links'
// two records with theirs.
QString referenceSql(const DateRange& range)
{
    const QString start = QString::number(range.start.toMSecsSinceEpoch());
    const QString end = QString::number(range.end.toMSecsSinceEpoch());
    const QString names = QStringLiteral(
        " LEFT JOIN \"MyObject\" a ON a.\"pk\" = r.\"account\" LEFT JOIN \"MyObject\" o ON o.\"pk\" = r.\"object\""
        " LEFT JOIN \"Currency\" c ON c.\"pk\" = r.\"currency\"");
    QString sql;
    for (const char* type : {"3", "2"})
        sql += QStringLiteral("SELECT r.*, a.\"name\", o.\"name\", c.\"name\" FROM \"Record\" r") + names +
            QStringLiteral(" WHERE r.\"user\" IN (SELECT \"pk\" FROM \"User\" WHERE \"family\" = 1)"
                           " AND r.\"operationType\" = %1 AND r.\"difference\" != 0.0"
                           " AND r.\"operationDate\" >= %2 AND r.\"operationDate\" < %3"
                           " ORDER BY r.\"operationDate\" DESC;\n")
                .arg(QLatin1String(type), start, end);
    for (const char* type : {"1", "2"})
        sql += QStringLiteral("SELECT l.\"pk\", r.*, a.\"name\", o.\"name\", c.\"name\" FROM \"RecordLinks\" l"
                              " JOIN \"Record\" r ON r.\"pk\" IN (l.\"record1\", l.\"record2\")") +
            names +
            QStringLiteral(" WHERE +l.\"family\" = 1 AND l.\"type\" = %1 AND l.\"record1\" IN (SELECT \"pk\" FROM"
                           " \"Record\" WHERE \"operationDate\" >= %2 AND \"operationDate\" <= %3);\n")
                .arg(QLatin1String(type), start, end);
    return sql;
}

void runSqlite(const QString& file, const QString& sql, QProcess::ProcessChannelMode mode)
{
    QProcess sqlite;
    sqlite.setProcessChannelMode(mode);
    if (mode == QProcess::SeparateChannels)
        sqlite.setStandardOutputFile(QProcess::nullDevice());
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file});
    sqlite.write(sql.toUtf8());
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(-1) || sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0)
        benchFail("reference", QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(sqlite.readAllStandardError()));
    if (mode == QProcess::MergedChannels)
        std::fprintf(stderr, "%s", sqlite.readAll().constData());
}

double seconds(const std::function<void()>& work)
{
    const auto before = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        benchFail("store", QStringLiteral("no temporary folder"));
    {
        auto opened = StoreFile::open(dir.path());
        if (!opened)
            benchFail("store", opened.error().message);
        generate(*opened.value());
    }
    setCurrentUserIdentString(User::getStringIdFromInt(7));
    setCurrentFamilyId(1);
    const QString file = StoreFile::path(dir.path());

    std::size_t rows = 0;
    double ours = 0;
    double readsOnly = 0;
    double reference = 0;
    QString sql;
    for (int load = 0; load < loads; ++load)
        sql += referenceSql(monthRange(load));
    benchTurnAbout(
        runs,
        [&] {
            rows = 0;
            benchKeepFastest(ours, seconds([&] {
                                 for (int load = 0; load < loads; ++load)
                                     rows += loadMonth(dir.path(), monthRange(load));
                             }));
            benchKeepFastest(readsOnly, seconds([&] {
                                 for (int load = 0; load < loads; ++load)
                                     loadMonth(dir.path(), monthRange(load), false);
                             }));
        },
        [&] { benchKeepFastest(reference, seconds([&] { runSqlite(file, sql, QProcess::SeparateChannels); })); });
    const QString oneMonth = referenceSql(monthRange(0));
    const auto plan = [&](int statement) {
        return QStringLiteral("EXPLAIN QUERY PLAN ") + oneMonth.section(QLatin1Char(';'), statement, statement) +
            QStringLiteral(";\n");
    };
    runSqlite(file, plan(0) + plan(2), QProcess::MergedChannels); // records; transfers
    std::fprintf(stderr, "%d loads of one month, %zu value objects in all; the range reads alone %.3f s\n", loads, rows,
                 readsOnly);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("history_month: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %ld MB\n", ours, reference,
                ours / reference, usage.ru_maxrss / 1024);
    return 0;
}
