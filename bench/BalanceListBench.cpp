// Benchmark: the balance list as the balance screen builds it (places and saved balances read in
// one read transaction, currencies, the list with its total) for a family with 200 places and 5
// currencies whose 100,000 records were imported and recounted first (not timed), beside the
// sqlite3 command-line tool reading the same saved balances joined with their places.
// Prints one line: "balance_list: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "EngineBenchData.h"

#include "foundation/GlobalState.h"
#include "reports/BalanceSnapshotReader.h"
#include "reports/BalanceTree.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/RecordImport.h"
#include "store/entities/User.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace {

constexpr int records = 100000;
constexpr EngineBenchStore::Shape family{200, 5};
constexpr qint64 userId = 7;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    EngineBenchStore store(family);
    EngineBenchStore::check(RecordImport(store.manager()).setRecordList(EngineBenchStore::recordList(records, family)),
                            "import");
    EngineBenchStore::check(BalanceRecount(store.manager()).calculateBalance(), "recount");

    const QString ident = User::getStringIdFromInt(userId);
    setCurrentUserIdentString(ident);
    setCurrentFamilyId(1);
    UICoreDataManage::setEngineUserIdSource([] { return userId; });
    SyncCoreDataStorage writer(store.directory());
    UICoreDataStorage storage(store.directory(), writer);
    UICoreDataManage places(store.directory());
    BalanceSnapshotReader reader(places, storage);
    const auto build = [&] {
        auto inputs = reader.read(ident);
        EngineBenchStore::check(inputs, "read");
        return BalanceTree::build(inputs.value());
    };
    build(); // the screen's connections are open before its first refresh

    const auto start = std::chrono::steady_clock::now();
    const std::vector<BalanceRow> list = build();
    const double oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const double referenceSeconds = EngineBenchStore::runSqliteCli(
        store.file(),
        "SELECT p.*, b.* FROM \"SavedBalance\" b JOIN \"MyObject\" p ON b.\"repository\" = p.\"pk\" "
        "WHERE p.\"isHidden\" = 0 ORDER BY p.\"sort\", b.\"pk\";\n");

    size_t lines = 0;
    for (const BalanceRow& row : list)
        lines += row.currencies.size();
    std::fprintf(stderr, "rows: %zu, lines: %zu\n", list.size(), lines);
    std::printf("balance_list: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", oursSeconds,
                referenceSeconds, oursSeconds / referenceSeconds, EngineBenchStore::peakRssMegabytes());
    return 0;
}
