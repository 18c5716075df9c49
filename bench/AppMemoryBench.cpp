// Benchmark: the application's peak memory. The application's screens (BenchShell: the phone's
// layout, offscreen) against the stand-in service (in a process of its own) holding a family with
// 100,000 records: the login typed into the login screen and pressed, the first full load of the
// records, then a visit of every main screen: each tab of the tab bar, and each screen the More
// tab opens but the account-deletion web page. The family's data set is generated before the peak
// is started afresh, so the peak is the application's alone. There is no reference: the goal is a
// size.
// Prints one line: "app_memory: ours X s, peak RSS N MB" (X: the login, the load and the visits).
#include "BenchShell.h"
#include "BenchSupport.h"
#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "platform/ui/NavigationController.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "store/entities/Record.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <cstdio>

namespace {

constexpr int records = 100000;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EngineBenchService service(records);
    benchRestartPeakRss(); // the generated family is the service's, not the application's
    BenchShell shell(service);

    QElapsedTimer timer;
    timer.start();
    shell.logIn();
    RootTabBarController& tabs = shell.tabs();
    for (int tab = 0; tab < tabs.count(); ++tab)
        shell.tapTab(tab);
    NavigationController& more =
        *tabs.viewControllerAt(tabs.moreIndex())->findChild<MoreViewController*>()->navigationController();
    for (const char* entry :
         {MoreViewController::shoppingListEntry, MoreViewController::smsEntry, MoreViewController::exportEntry,
          MoreViewController::aboutEntry, MoreViewController::messageEntry, MoreViewController::settingsEntry}) {
        BenchShell::press(more.viewControllers().front()->findChild<QPushButton*>(QLatin1String(entry)));
        BenchShell::settle();
        while (more.viewControllers().size() > 1)
            more.popViewController();
        BenchShell::settle();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double peak = EngineBenchStore::peakRssMegabytes();

    // Counted after the peak was taken: the count reads every record.
    qint64 stored = 0;
    shell.engine().dbqueue().sync([&] {
        auto rows = shell.engine().dbManager().getEntities<Record>();
        stored = rows && rows.value() ? qint64(rows.value()->size()) : 0;
    });
    if (stored != records)
        EngineBenchStore::fail("first load", QStringLiteral("%1 records stored").arg(stored));
    std::printf("app_memory: ours %.3f s, peak RSS %.0f MB\n", seconds, peak);
    return 0;
}
