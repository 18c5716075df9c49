// Benchmark: the CSV export of a family with 100,000 records (two users, 1,000 transfers, a
// comment on every third record) through the writer's export code, beside the sqlite3 command
// line tool writing the same columns of the same store file as CSV in the same run. Each side runs
// three times, turn about, and its fastest run counts.
// Prints one line: "csv_export: ours X s, reference Y s, ratio Z, peak RSS N MB"; the row counts
// and file sizes of both go to standard error.
#include "BenchSupport.h"
#include "EngineBenchData.h"
#include "foundation/GlobalState.h"
#include "store/entities/EntityTable.h"
#include "store/screens/BalanceCsvExport.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr int records = 100000;
constexpr int transfers = 1000;
constexpr int runs = 3;
using SteadyClock = std::chrono::steady_clock;

qint64 addRecord(SqliteConnection& db, int i, qint64 user, qint64 place, qint64 object, qint64 currency)
{
    Record record;
    record.moId = 100000 + i;
    record.difference = (i % 2 ? -1 : 1) * (1 + i % 99991) / 100.0;
    record.operationType = Record::expense;
    // From a fixed instant, in UTC, so that seeding does not ask for the local zone 100,000 times.
    record.operationDate = QDateTime::fromMSecsSinceEpoch(1451635200000 + qint64(i) * 317000, Qt::UTC);
    if (i % 3 == 0)
        record.comment = i % 9 ? QStringLiteral("обед") : QStringLiteral("Кофе \"Зерно\"; 2 пачки");
    record.account = place;
    record.object = object;
    record.currency = currency;
    record.user = user;
    return benchInserted(db, record);
}

void seed(SqliteConnection& db)
{
    auto transaction = SqliteTransaction::begin(db);
    if (!transaction)
        EngineBenchStore::fail("seed", transaction.error().message);
    Family family;
    family.moId = 1;
    const qint64 familyPk = benchInserted(db, family);
    qint64 users[2];
    for (int u = 0; u < 2; ++u) {
        User user;
        user.moId = 7 + u;
        user.mail = QStringLiteral("user%1@example.ru").arg(u);
        user.family = familyPk;
        users[u] = benchInserted(db, user);
    }
    const qint64 type =
        benchInserted(db, ObjectType{0, ObjectType::repository, QStringLiteral("repository"), familyPk});
    const auto object = [&](const QString& name) {
        MyObject o;
        o.name = name;
        o.objectType = type;
        return benchInserted(db, o);
    };
    const qint64 cash = object(QStringLiteral("Наличные"));
    const qint64 card = object(QStringLiteral("Card, Visa"));
    const qint64 food = object(QStringLiteral("Продукты"));
    Currency rub;
    rub.name = QStringLiteral("RUB");
    rub.family = familyPk;
    const qint64 currency = benchInserted(db, rub);

    for (int i = 0; i < records - 2 * transfers; ++i)
        addRecord(db, i, users[i % 2], i % 5 ? cash : card, food, currency);
    for (int i = 0; i < transfers; ++i) {
        RecordLinks link;
        link.type = RecordLinks::move;
        link.record1 = addRecord(db, records + 2 * i, users[0], cash, card, currency);
        link.record2 = addRecord(db, records + 2 * i + 1, users[0], card, cash, currency);
        link.family = familyPk;
        benchInserted(db, link);
    }
    if (auto committed = transaction.value().commit(); !committed)
        EngineBenchStore::fail("seed", committed.error().message);
}

double ours(SqliteConnection& db, const QString& directory, QString* file)
{
    const auto start = SteadyClock::now();
    auto written = BalanceCsvExport(db).writeDataToCSVFormat(directory);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    if (!written)
        EngineBenchStore::fail("export", written.error().message);
    *file = written.value();
    return seconds;
}

// The same columns of every record, by the sqlite3 tool, into a file.
double reference(const QString& store, const QString& file)
{
    const QByteArray script =
        QStringLiteral(".mode csv\n.separator \";\" \"\\n\"\n.output \"%1\"\n"
                       "SELECT printf('%.2f', r.difference), c.name, o.name, a.name, "
                       "datetime(r.operationDate / 1000, 'unixepoch', 'localtime'), r.comment FROM Record r "
                       "LEFT JOIN Currency c ON c.pk = r.currency LEFT JOIN MyObject a ON a.pk = r.account "
                       "LEFT JOIN MyObject o ON o.pk = r.object WHERE r.user IS NOT NULL;\n")
            .arg(file)
            .toUtf8();
    return EngineBenchStore::runSqliteCli(store, script);
}

qint64 lineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().count('\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setCurrentUserIdentString(User::getStringIdFromInt(7));
    setCurrentFamilyId(1);

    auto opened = StoreFile::open(dir.path());
    if (!opened)
        EngineBenchStore::fail("store", opened.error().message);
    SqliteConnection& db = *opened.value();
    seed(db);

    QString exported;
    const QString referenceFile = dir.filePath(QStringLiteral("reference.csv"));
    double mine = 0;
    double theirs = 0;
    benchTurnAbout(
        runs, [&] { benchKeepFastest(mine, ours(db, dir.filePath(QStringLiteral("Documents")), &exported)); },
        [&] { benchKeepFastest(theirs, reference(StoreFile::path(dir.path()), referenceFile)); });

    std::printf("csv_export: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", mine, theirs,
                mine / theirs, EngineBenchStore::peakRssMegabytes());
    std::fprintf(stderr, "csv_export rows: ours %lld (%lld bytes), reference %lld (%lld bytes)\n", lineCount(exported),
                 qint64(QFile(exported).size()), lineCount(referenceFile), qint64(QFile(referenceFile).size()));
    return 0;
}
