// Benchmark: the engine's saved-balance recount over a store of 100,000 records (imported
// first, not timed), beside the sqlite3 command-line tool running the equivalent GROUP BY over
// the same file in the same run.
// Prints one line: "engine_recount: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "EngineBenchData.h"

#include "foundation/Days.h"
#include "platform/Clock.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/RecordImport.h"

#include <QCoreApplication>

#include <malloc.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int records = 100000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    EngineBenchStore store;
    EngineBenchStore::check(RecordImport(store.manager()).setRecordList(EngineBenchStore::recordList(records)),
                            "import");
    // The generated list was just freed: let the allocator tidy its free lists now, so that
    // work is not charged to the recount's first allocation.
    malloc_trim(0);

    const auto start = std::chrono::steady_clock::now();
    EngineBenchStore::check(BalanceRecount(store.manager()).calculateBalance(), "recount");
    const double oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto rows = BalanceRecount(store.manager()).savedBalances();
    EngineBenchStore::check(rows, "balances");

    const QByteArray query =
        QStringLiteral("SELECT \"account\", \"currency\", round(SUM(\"difference\"), 2) FROM \"Record\" "
                       "WHERE \"operationDate\" < %1 GROUP BY \"account\", \"currency\";\n")
            .arg(nextDay(Clock::shared().now()).toMSecsSinceEpoch())
            .toUtf8();
    const double referenceSeconds = EngineBenchStore::runSqliteCli(store.file(), query);

    std::fprintf(stderr, "balance rows: %zu\n", rows.value() ? rows.value()->size() : size_t(0));
    std::printf("engine_recount: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", oursSeconds,
                referenceSeconds, oursSeconds / referenceSeconds, EngineBenchStore::peakRssMegabytes());
    return 0;
}
