// Benchmark: a cold start to the balance screen. A store of a family with 200 places, 5
// currencies and 100,000 imported and recounted records is made first (not timed); then this
// program starts itself as a new process that opens the engine and the screens' stores, shows the
// balance screen (offscreen) and ends when its first rows are listed. The reference is a bare Qt
// program started the same way: it opens a window and lists the same saved balances joined with
// their places, read with the sqlite3 C API. Both are timed from the start of the process to its
// end, the first run of each not counted (it only fills the file cache).
// Prints one line: "cold_start: ours X s, reference Y s, ratio Z, over reference D s, peak RSS N MB"
// (D = X - Y; the peak RSS of the started program that shows the balance screen).
#include "EngineBenchData.h"

#include "foundation/GlobalState.h"
#include "platform/ui/NavigationController.h"
#include "reports/ui/BalanceRootViewController.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/RecordImport.h"
#include "store/entities/User.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int records = 100000;
constexpr EngineBenchStore::Shape family{200, 5};
constexpr qint64 userId = 7;
constexpr const char* oursMode = "--balance-screen";
constexpr const char* referenceMode = "--bare-window";

// Polls until `ready` holds, then prints the number of listed rows and quits.
void quitWhen(QApplication& app, std::function<int()> listedRows)
{
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [&app, listedRows] {
        if (const int rows = listedRows(); rows > 0) {
            std::fprintf(stderr, "rows listed: %d\n", rows);
            app.quit();
        }
    });
    poll->start(1);
}

int showBalanceScreen(int argc, char** argv, const QString& directory)
{
    QApplication app(argc, argv);
    initGlobalState(DeviceTraits{false, 667.0});
    setCurrentUserIdentString(User::getStringIdFromInt(userId));
    setCurrentFamilyId(1);
    UICoreDataManage::setEngineUserIdSource([] { return userId; });
    SyncBase engine(directory);
    SyncCoreDataStorage writer(directory);
    UICoreDataStorage storage(directory, writer);
    UICoreDataManage places(directory);
    auto* screen = new BalanceRootViewController(engine, {places, storage, writer});
    NavigationController navigation(screen);
    navigation.resize(375, 667);
    navigation.show();
    // The first rows are there once the first refresh (with its recount) has listed the places.
    quitWhen(app, [screen] {
        return !screen->isBalanceRecounting() && screen->arrayBalances().size() > 1
            ? int(screen->arrayBalances().size())
            : 0;
    });
    return app.exec();
}

int showBareWindow(int argc, char** argv, const QString& file)
{
    QApplication app(argc, argv);
    QListWidget list;
    list.resize(375, 667);
    list.show();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        EngineBenchStore::fail("reference", QStringLiteral("could not open the store"));
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT p.\"name\", b.\"currencyID\", b.\"balance\" FROM \"SavedBalance\" b JOIN \"MyObject\" p "
                      "ON b.\"repository\" = p.\"pk\" WHERE p.\"isHidden\" = 0 ORDER BY p.\"sort\", b.\"pk\"";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        EngineBenchStore::fail("reference", QString::fromUtf8(sqlite3_errmsg(db)));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        list.addItem(QStringLiteral("%1 %2 %3")
                         .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))))
                         .arg(sqlite3_column_int64(statement, 1))
                         .arg(sqlite3_column_double(statement, 2)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    quitWhen(app, [&list] { return list.count(); });
    return app.exec();
}

struct Started {
    double seconds = 0.0;
    double peakRssMegabytes = 0.0;
};

// Starts this program in the given mode and waits for it; the wall-clock seconds from the start
// to its end and its peak RSS.
Started startSelf(const char* mode, const QString& argument)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), argument});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        EngineBenchStore::fail(mode, QStringLiteral("the started program failed"));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage); // the largest of the waited children so far
    return {seconds, double(usage.ru_maxrss) / 1024.0};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], oursMode) == 0)
        return showBalanceScreen(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], referenceMode) == 0)
        return showBareWindow(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    EngineBenchStore store(family);
    EngineBenchStore::check(RecordImport(store.manager()).setRecordList(EngineBenchStore::recordList(records, family)),
                            "import");
    EngineBenchStore::check(BalanceRecount(store.manager()).calculateBalance(), "recount");

    // The reference first: the children's peak RSS is then the balance screen's when it is larger.
    startSelf(referenceMode, store.file());
    const Started reference = startSelf(referenceMode, store.file());
    startSelf(oursMode, store.directory());
    const Started ours = startSelf(oursMode, store.directory());
    std::printf("cold_start: ours %.3f s, reference %.3f s, ratio %.2f, over reference %.3f s, peak RSS %.0f MB\n",
                ours.seconds, reference.seconds, ours.seconds / reference.seconds, ours.seconds - reference.seconds,
                ours.peakRssMegabytes);
    return 0;
}
