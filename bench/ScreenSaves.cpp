// Benchmark: 1,000 screen saves of one expense each through the writer singleton's operation the
// operation screen saves with (the record with its saved balance and its change-log row, one
// committed write, called from the main thread as a screen calls it), beside a reference that
// makes the same inserts and commit directly with the sqlite3 C API on a connection with the same
// settings. Each side runs five times into a fresh store, turn about, and its fastest run counts:
// the saves wait on the disk's flushes, whose time varies from one moment to the next by more
// than the two sides differ.
// Prints one line: "screen_saves: ours X s, reference Y s, ratio Z, peak RSS N MB"; the median and
// 99th-percentile latencies of one save go to standard error.
#include "BenchSupport.h"
#include "foundation/GlobalState.h"
#include "platform/UserDefaults.h"
#include "store/entities/EntityTable.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/sqlite/StoreFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int saves = 1000;
constexpr int runs = 5;
using Clock = std::chrono::steady_clock;

struct Timing {
    double total = 0.0;
    std::vector<double> each;

    double percentile(double p) const
    {
        std::vector<double> sorted = each;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
};

Timing timed(const std::function<bool(int)>& save)
{
    Timing timing;
    const auto start = Clock::now();
    for (int i = 0; i < saves; ++i) {
        const auto before = Clock::now();
        if (!save(i)) {
            std::fprintf(stderr, "save %d failed\n", i);
            std::exit(1);
        }
        timing.each.push_back(std::chrono::duration<double>(Clock::now() - before).count());
    }
    timing.total = std::chrono::duration<double>(Clock::now() - start).count();
    return timing;
}

// The internal keys of the rows every expense names.
struct Seeded {
    qint64 user = 0;
    qint64 place = 0;
    qint64 category = 0;
    qint64 currency = 0;
};

// The family with its user, place, category and currency.
Seeded seed(SqliteConnection& db)
{
    Family family;
    family.moId = 1;
    const qint64 familyPk = benchInserted(db, family);
    User user;
    user.moId = 7;
    user.family = familyPk;
    const qint64 placeType =
        benchInserted(db, ObjectType{0, ObjectType::repository, QStringLiteral("repository"), familyPk});
    MyObject place, category;
    place.moId = 101;
    place.objectType = placeType;
    category.moId = 201;
    Currency currency;
    currency.moId = 301;
    return {benchInserted(db, user), benchInserted(db, place), benchInserted(db, category),
            benchInserted(db, currency)};
}

RecordObject expense(int i)
{
    RecordObject o;
    o.repository_id = 101;
    o.category_id = 201;
    o.currency_id = 301;
    o.user_id = User::getStringIdFromInt(7);
    o.date = QDateTime::currentDateTime().addDays(-1);
    o.sum = -(1 + i % 500) / 100.0;
    o.operation_type = Record::expense;
    return o;
}

Timing ours(const QString& directory)
{
    UserDefaults defaults(directory + QStringLiteral("/defaults.json"));
    SyncCoreDataStorage writer(directory);
    writer.setUserDefaults(&defaults);
    return timed([&](int i) { return writer.addNewRecordLogged(expense(i), QStringLiteral("waste")).ok(); });
}

// The same rows with plain prepared statements: the record, its balance and the change-log row
// in one transaction, as the screen's write commits them.
Timing reference(const QString& directory, const Seeded& rows)
{
    sqlite3* db = nullptr;
    const QByteArray path = StoreFile::path(directory).toUtf8();
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK)
        benchFail("reference", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON", nullptr, nullptr,
                 nullptr);
    const auto prepare = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            benchFail("reference", QString::fromUtf8(sqlite3_errmsg(db)));
        return s;
    };
    sqlite3_stmt* record =
        prepare("INSERT INTO \"Record\" (\"moId\", \"difference\", \"operationType\", \"operationDate\", \"comment\", "
                "\"accountId\", \"objectId\", \"currencyID\", \"account\", \"object\", \"currency\", \"user\") "
                "VALUES (?1, ?2, 3, ?3, '', 101, 201, 301, ?4, ?5, ?6, ?7)");
    sqlite3_stmt* balance =
        prepare("INSERT INTO \"SavedBalance\" (\"balance\", \"familyID\", \"repositiryID\", \"currencyID\") "
                "VALUES (?1, 1, 101, 301) ON CONFLICT (\"familyID\", \"repositiryID\", \"currencyID\") "
                "DO UPDATE SET \"balance\" = round(\"balance\" + ?1, 2)");
    sqlite3_stmt* change = prepare(
        "INSERT INTO \"ChangeListCD\" (\"actionId\", \"objectId\", \"objectTypeId\", \"typeChanged\", \"date\", "
        "\"userId\") VALUES (1, ?1, 1, 'waste', ?2, 7)");
    const auto run = [db](sqlite3_stmt* s) {
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return done;
    };
    const Timing timing = timed([&](int i) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const int moId = 100000 + i;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(record, 1, moId);
        sqlite3_bind_double(record, 2, expense(i).sum);
        sqlite3_bind_int64(record, 3, now);
        sqlite3_bind_int64(record, 4, rows.place);
        sqlite3_bind_int64(record, 5, rows.category);
        sqlite3_bind_int64(record, 6, rows.currency);
        sqlite3_bind_int64(record, 7, rows.user);
        sqlite3_bind_double(balance, 1, expense(i).sum);
        sqlite3_bind_int(change, 1, moId);
        sqlite3_bind_int64(change, 2, now);
        const bool written = run(record) && run(balance) && run(change);
        return written && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    for (sqlite3_stmt* s : {record, balance, change})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return timing;
}

// A new, migrated and seeded store in its own folder.
Seeded freshStore(const QString& directory)
{
    QDir().mkpath(directory);
    auto opened = StoreFile::open(directory);
    if (!opened)
        benchFail("store", opened.error().message);
    return seed(*opened.value());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setCurrentUserIdentString(User::getStringIdFromInt(7));
    setCurrentFamilyId(1);

    Timing mine;
    Timing theirs;
    const auto keepFastest = [](Timing& fastest, Timing run) {
        if (fastest.each.empty() || run.total < fastest.total)
            fastest = std::move(run);
    };
    int run = 0;
    benchTurnAbout(
        runs,
        [&] {
            const QString directory = dir.filePath(QStringLiteral("ours%1").arg(run++));
            freshStore(directory);
            keepFastest(mine, ours(directory));
        },
        [&] {
            const QString directory = dir.filePath(QStringLiteral("reference%1").arg(run++));
            keepFastest(theirs, reference(directory, freshStore(directory)));
        });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("screen_saves: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %ld MB\n", mine.total, theirs.total,
                mine.total / theirs.total, usage.ru_maxrss / 1024);
    std::fprintf(stderr,
                 "screen_saves latency per save: ours median %.3f ms, p99 %.3f ms; "
                 "reference median %.3f ms, p99 %.3f ms\n",
                 mine.percentile(0.5) * 1e3, mine.percentile(0.99) * 1e3, theirs.percentile(0.5) * 1e3,
                 theirs.percentile(0.99) * 1e3);
    return 0;
}
