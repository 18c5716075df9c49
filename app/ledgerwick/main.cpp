// The application's entry point: options, the process-wide device state (the idiom), the
// one-instance check, the platform services the rest of the system expects to be registered
// (alerts, keychain, reachability), the settings, the synchronisation engine with its store, and
// the main window with the application shell: the login screen first, the main screen after login,
// the application's lifecycle and the penniweave:// links handed over at start or by a later
// start; at the end (the window closed, a termination signal, the display lost), the store's
// connections closed.
#include "entry/SavedSelections.h"
#include "entry/core/FastOperationsLoader.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "foundation/settings/BWQuincyManager.h"
#include "launch/AppIcon.h"
#include "launch/LaunchOptions.h"
#include "launch/SingleInstance.h"
#include "ledgerwick/ApplicationEnd.h"
#include "ledgerwick/ApplicationShell.h"
#include "ledgerwick/MainWindow.h"
#include "platform/AlertPresenter.h"
#include "platform/Keychain.h"
#include "platform/Localization.h"
#include "platform/PrivateDirectory.h"
#include "platform/QtKeychainBackend.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "platform/ui/LifecycleBridge.h"
#include "platform/ui/WidgetAlertPresenter.h"
#include "shell/AppURLParser.h"
#include "shell/CrashReportSender.h"
#include "shell/FatalErrorReports.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/ui/ShellRootView.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The account-deletion page's web engine shares the application's graphics context; it must
    // be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv); // takes Qt's own options (-platform, ...) off the list
    QApplication::setApplicationName(QStringLiteral("ledgerwick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ledgerwick"));
    QApplication::setApplicationVersion(QStringLiteral(LEDGERWICK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ledgerwick"));
    QApplication::setWindowIcon(AppIcon::icon());

    const LaunchOptions::Parsed parsed =
        LaunchOptions::parse(QApplication::arguments(), QProcessEnvironment::systemEnvironment());
    QTextStream err(stderr);
    if (!parsed.options) {
        err << "ledgerwick: " << parsed.error << "\n" << LaunchOptions::helpText("ledgerwick");
        return 2;
    }
    const LaunchOptions& options = *parsed.options;
    if (options.helpRequested) {
        QTextStream(stdout) << LaunchOptions::helpText("ledgerwick");
        return 0;
    }
    options.apply();
    const bool phone = options.idiom == LaunchOptions::Idiom::Phone;
    initGlobalState(DeviceTraits{!phone, 0.0});

    // One application per settings folder and per data folder, where the store is: two on one
    // store would each change it under the other.
    const QString dataLocation = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString configLocation = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    SingleInstance instance({configLocation, dataLocation});
    switch (instance.start(options.url)) {
    case SingleInstance::Role::Later:
        // Said aloud: a start that only raised another window would otherwise look like nothing.
        err << "ledgerwick: already running; "
            << (options.url.isEmpty() ? QStringLiteral("its window was brought to the front")
                                      : QStringLiteral("the link was handed to it"))
            << "\n";
        return 0;
    case SingleInstance::Role::Held:
        err << "ledgerwick: " << instance.problem() << "; this start ends\n";
        return 1;
    case SingleInstance::Role::Failed:
        // Said now, not at the end of a run that may last all day.
        err << "ledgerwick: " << instance.problem() << Qt::endl;
        break;
    case SingleInstance::Role::First:
        qInfo("ledgerwick: running as the first instance");
        break;
    }

    // The store, the settings and the keys of the app-group store are the user's alone.
    PrivateDirectory::makeOwn(dataLocation);
    PrivateDirectory::makeOwn(configLocation);
    FatalErrorReports::install(QDir(dataLocation).filePath(QStringLiteral("fatal-signal")));

    WidgetAlertPresenter alerts;
    AlertPresenter::setShared(&alerts);
    QtKeychainBackend keychain;
    Keychain::setBackend(&keychain);
    Reachability::shared();

    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    settings.setDefaultDictionary();
    settings.updateSettings();
    settings.updateServerAdress();
    // The language chosen in the settings is the interface's from the start after the choice.
    Localization::setLanguage(settings.language());
    WidgetUserDefaults::followCurrentUser();

    // Opens (and migrates) the store. A store that cannot be opened is left as it is: the user is
    // told, and the program ends with a failure status once the message is closed.
    SyncBase& engine = SyncBase::shared();
    engine.setWidgetPaymentImport([](CoreDataManage& manager, std::shared_ptr<const FastOperationsDataSource> offered) {
        return FastOperationsLoader(manager, std::move(offered)).loadFastOperations();
    });

    // The balance screen reads its places on a connection of its own, so its read transaction
    // never meets another screen's work on the shared one.
    UICoreDataManage balancePlaces;
    MainWindow window(phone, UserDefaults::standard());
    BaseFinancesDS::Context entry{UICoreDataStorage::sharedUICDStorage(),
                                  UICoreDataManage::sharedUICoreDataManage(),
                                  SavedSelections::sharedSavedSelections(),
                                  UserDefaults::standard(),
                                  [&settings] { return settings.isRememberChoices(); },
                                  [&engine] { return engine.isSyncProcess() || engine.isManualSynchronization(); }};
    ApplicationShell shell(
        engine, std::move(entry),
        {balancePlaces, UICoreDataStorage::sharedUICDStorage(), SyncCoreDataStorage::sharedSyncCoreData()},
        phone ? ScreenPresenter::Idiom::phone : ScreenPresenter::Idiom::tablet);
    window.setCentralWidget(&shell.rootView());
    LifecycleBridge lifecycle(shell.appDelegate(), &window);
    AppURLParser& links = AppURLParser::sharedParser();
    if (!options.url.isEmpty())
        links.parseURL(options.url); // waits for the main screen: login comes first
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window, &links](const QString& url) {
        qInfo("ledgerwick: activated with URL \"%s\"", qUtf8Printable(url));
        window.bringToFront();
        if (!url.isEmpty())
            links.parseURL(url);
    });
    window.show();
    // tools/run and its check read this line; people starting the program see it has come up.
    qInfo("ledgerwick: the window is open%s", shell.rootView().isLoginRoot() ? " at the login screen" : "");
    // The stored error reports go out once, a little after start.
    CrashReportSender reportUpload(BWQuincyManager::sharedQuincyManager(),
                                   [] { return Reachability::shared().isReachable(); });
    reportUpload.delayStartManager();
    if (const QString failure = engine.storeOpenError(); !failure.isEmpty()) {
        err << "ledgerwick: the store cannot be opened: " << failure << "\n";
        err.flush();
        AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
            QStringLiteral("Core Data"), failure, Localized(QStringLiteral("OK")), [] { QCoreApplication::exit(1); });
    }
    // Every connection to the store is closed at the end, so SQLite folds the write-ahead log
    // back into "Ledgerwick.sqlite" and removes it: after a clean exit that file alone is the data.
    // Each closes after the work queued on it before. A termination signal or a lost display
    // ends the program this way too.
    ApplicationEnd end(window, [&engine, &balancePlaces] {
        engine.closeStore();
        SyncCoreDataStorage::sharedSyncCoreData().close();
        UICoreDataStorage::sharedUICDStorage().close();
        UICoreDataManage::sharedUICoreDataManage().close();
        balancePlaces.close();
    });
    const int status = app.exec();
    end.close();

    Keychain::setBackend(nullptr);
    AlertPresenter::setShared(nullptr);
    return status;
}
