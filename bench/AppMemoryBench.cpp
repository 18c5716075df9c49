// Benchmark: the application's peak memory. The application's screens (ApplicationShell, the
// phone's layout, offscreen) over the engine and the screens' stores, as main() puts them
// together, against the stand-in service (in a process of its own) holding a family with 100,000
// records: the login typed into the login screen and pressed, the first full load of the
// records, then a visit of every main screen: each tab of the tab bar, and each screen the More
// tab opens. The family's data set is generated before the peak is started afresh, so the peak
// is the application's alone. There is no reference: the goal is a size.
// Prints one line: "app_memory: ours X s, peak RSS N MB" (X: the login, the load and the visits).
#include "BenchSupport.h"
#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "entry/SavedSelections.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "ledgerwick/ApplicationShell.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WidgetAlertPresenter.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/ShellRootView.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "store/entities/Record.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

constexpr int records = 100000;
constexpr int loadSeconds = 600;

// Runs the event loop until `done` holds; stops the program when it does not within `seconds`.
void waitFor(const char* what, const std::function<bool()>& done, int seconds = 30)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > qint64(seconds) * 1000)
            EngineBenchStore::fail(what, QStringLiteral("did not happen in %1 s").arg(seconds));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// Lets what a visit started (a screen's loads, its first paint) run for a moment.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void press(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void tapTab(RootTabBarController& tabs, int index)
{
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
    settle();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EngineBenchService service(records);
    benchRestartPeakRss(); // the generated family is the service's, not the application's
    setServerAddress(service.serviceUrl());
    initGlobalState(DeviceTraits{false, 667.0});
    WidgetAlertPresenter alerts;
    AlertPresenter::setShared(&alerts);
    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    settings.setDefaultDictionary();
    settings.updateSettings();

    QTemporaryDir store;
    SyncBase engine(store.path());
    SyncCoreDataStorage writer(store.path());
    UICoreDataStorage ui(store.path(), writer);
    UICoreDataManage lookups(store.path());
    UICoreDataManage balancePlaces(store.path());
    SavedSelections selections(UserDefaults::standard());
    ApplicationShell shell(engine,
                           {ui, lookups, selections, UserDefaults::standard(), [] { return true; },
                            [&engine] { return engine.isSyncProcess() || engine.isManualSynchronization(); }},
                           {balancePlaces, ui, writer}, ScreenPresenter::Idiom::phone);
    shell.rootView().resize(375, 667);
    shell.rootView().show();

    QElapsedTimer timer;
    timer.start();
    LoginViewController& login = shell.login();
    QTest::keyClicks(login.textLogin(), service.account().email);
    QTest::keyClicks(login.textPassword(), service.account().password);
    press(login.findChild<QPushButton*>(QStringLiteral("enterButton")));
    waitFor(
        "the first load", [&] { return !shell.rootView().isLoginRoot() && !engine.isSyncProcess(); }, loadSeconds);
    // A first login brings the introduction of SMS import; a person goes on with "later".
    for (auto* introduction : shell.rootView().window()->findChildren<NewSmsFeatureScreen*>())
        if (introduction->isVisible())
            press(introduction->laterButton());
    waitFor("the main screen", [&] { return shell.tabs().isVisible(); });

    RootTabBarController& tabs = shell.tabs();
    for (int tab = 0; tab < tabs.count(); ++tab)
        tapTab(tabs, tab);
    NavigationController& more =
        *tabs.viewControllerAt(tabs.moreIndex())->findChild<MoreViewController*>()->navigationController();
    for (const char* entry : {MoreViewController::shoppingListEntry, MoreViewController::smsEntry,
                              MoreViewController::exportEntry, MoreViewController::aboutEntry,
                              MoreViewController::messageEntry, MoreViewController::settingsEntry}) {
        press(more.viewControllers().front()->findChild<QPushButton*>(QLatin1String(entry)));
        settle();
        while (more.viewControllers().size() > 1)
            more.popViewController();
        settle();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double peak = EngineBenchStore::peakRssMegabytes();

    // Counted after the peak was taken: the count reads every record.
    qint64 stored = 0;
    engine.dbqueue().sync([&] {
        auto rows = engine.dbManager().getEntities<Record>();
        stored = rows && rows.value() ? qint64(rows.value()->size()) : 0;
    });
    if (stored != records)
        EngineBenchStore::fail("first load", QStringLiteral("%1 records stored").arg(stored));
    std::printf("app_memory: ours %.3f s, peak RSS %.0f MB\n", seconds, peak);
    AlertPresenter::setShared(nullptr);
    return 0;
}
