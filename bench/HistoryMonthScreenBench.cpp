// Benchmark: the history screen's month view as it loads: the month's week slices read on the
// strategy's "LoadHistoryQueue" in one read transaction, every record turned into its row object
// with its names, the sums per currency of each week and the month's totals, back on the main
// thread. The family's 100,000 records (a transfer pair in every ten) are imported first (not
// timed); the month shown holds about a tenth of them. The reference is the sqlite3 command-line
// tool summing the same month's expenses and incomes by currency on the same file. Each side runs
// five times, turn about, and its fastest run counts.
// Prints one line: "history_month_screen: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "BenchSupport.h"
#include "EngineBenchData.h"

#include "foundation/GlobalState.h"
#include "reports/HistoryRanges.h"
#include "reports/MonthHistoryDS.h"
#include "store/engine/RecordImport.h"
#include "store/entities/User.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace {

constexpr int records = 100000;
constexpr int runs = 5;
constexpr qint64 userId = 7;
const QDateTime shownMonth(QDate(2023, 5, 15), QTime(12, 0));

double loadSeconds(MonthHistoryDS& month, const QDateTime& date)
{
    const auto start = std::chrono::steady_clock::now();
    month.setDateAndOperationTypes(date, std::nullopt);
    while (month.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    EngineBenchStore store;
    EngineBenchStore::check(RecordImport(store.manager()).setRecordList(EngineBenchStore::recordList(records)),
                            "import");
    setCurrentUserIdentString(User::getStringIdFromInt(userId));
    setCurrentFamilyId(1);

    MonthHistoryDS month(nullptr, store.directory());
    const DateRange range = HistoryRanges::rangeOfUnit(HistoryUnit::month, shownMonth);
    const QByteArray referenceSql =
        QStringLiteral("SELECT \"currencyID\", SUM(\"difference\"), COUNT(*) FROM \"Record\" "
                       "WHERE \"operationType\" IN (2, 3) AND \"difference\" != 0.0 "
                       "AND \"operationDate\" >= %1 AND \"operationDate\" < %2 GROUP BY \"currencyID\";\n")
            .arg(range.start.toMSecsSinceEpoch())
            .arg(range.end.toMSecsSinceEpoch())
            .toUtf8();
    loadSeconds(month, shownMonth.addMonths(-1)); // the queue's thread and the file's pages are warm
    double oursSeconds = 0;
    double referenceSeconds = 0;
    // Every load of ours comes from the month before, so it reads the month afresh.
    benchTurnAbout(
        runs,
        [&] {
            loadSeconds(month, shownMonth.addMonths(-1));
            benchKeepFastest(oursSeconds, loadSeconds(month, shownMonth));
        },
        [&] { benchKeepFastest(referenceSeconds, EngineBenchStore::runSqliteCli(store.file(), referenceSql)); });
    const HistoryContent* content = month.historyArray();
    if (!content || content->failed)
        EngineBenchStore::fail("ours", QStringLiteral("the month could not be read"));

    std::fprintf(stderr, "week rows: %zu, total lines: %zu\n", content->ranges.size(), content->totals.size());
    std::printf("history_month_screen: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", oursSeconds,
                referenceSeconds, oursSeconds / referenceSeconds, EngineBenchStore::peakRssMegabytes());
    return 0;
}
