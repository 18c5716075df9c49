#include "ledgerwick/ApplicationShell.h"

#include "entry/SavedSelections.h"
#include "entry/core/DefaultFastOperationsDataSource.h"
#include "entry/ui/FinanceViewController.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/FprintdAuthenticator.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "reports/ui/HistoryViewController.h"
#include "shell/AppURLParser.h"
#include "shell/FrontViewController.h"
#include "shell/AccountDeletionRequest.h"
#include "shell/GlobalActions.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/LockOperations.h"
#include "shell/LockSettings.h"
#include "shell/WhatsNewCoordinator.h"
#include "shell/ui/DeleteAccountWebViewController.h"
#include "shell/ui/DescriptionViewController.h"
#include "shell/ui/ExportViewController.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/ShellRootView.h"
#include "shell/ui/ToDevelopersViewController.h"
#include "shell/ui/WhatsNewViewController.h"
#include "shell/ui/WindowLock.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/ui/QRConfirmation.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"
#include "sync/ui/SyncViewController.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSysInfo>

namespace {

QXLMail::Device thisDevice()
{
    const QString version = QCoreApplication::applicationVersion();
    return {deviceSystemVersion(), QSysInfo::prettyProductName(), version, version};
}

} // namespace

ApplicationShell::ApplicationShell(SyncBase& engine, BaseFinancesDS::Context entry,
                                   BalanceRootViewController::Stores balance, ScreenPresenter::Idiom idiom)
    : engine_(engine)
{
    SavedSelections& selections = entry.selections;
    actions_ = std::make_shared<GlobalActions>(engine, selections, [this] { appDelegate_->setWindowRootView(); });
    engine.setShellActions(actions_);
    AppURLParser::sharedParser().setTarget(actions_.get());

    // The screens beside the operation screen read the same store and ask the same question
    // about a running synchronisation.
    auto* history = new HistoryViewController({entry.storage, entry.storage.storeDirectory(), entry.synchronizationRunning});
    const SmsImportStores sms{entry.lookups, entry.storage, entry.defaults};
    const ShoppingContext shopping{entry.storage, idiom, entry.synchronizationRunning, {}};
    auto* finance = new FinanceViewController(std::move(entry), idiom);
    balanceScreen_ = new BalanceRootViewController(engine, balance);
    // Each load of the balances is followed by the import of the widget's payments.
    balanceScreen_->setAfterLoad([&engine] { engine.loadWidgetOperations(DefaultFastOperationsDataSource::current()); });
    syncScreen_ = new SyncViewController(engine);
    engine.setStatusDisplay(syncScreen_->statusDisplay());
    SyncCoreDataStorage& writer = balance.writer;
    const auto push = [this](ViewController* screen) { more_->navigationController()->pushViewController(screen); };
    more_ = new MoreViewController(
        {{MoreViewController::shoppingListEntry, [push, shopping] { push(new PurchaseGroupeList(shopping)); }},
         {MoreViewController::smsEntry, [this, sms] { showSmsHistory(sms); }},
         {MoreViewController::exportEntry, [push, &writer] { push(new ExportViewController(writer)); }},
         {MoreViewController::aboutEntry,
          [push] { push(new DescriptionViewController(QCoreApplication::applicationVersion())); }},
         {MoreViewController::messageEntry, [push] { push(new ToDevelopersViewController(thisDevice())); }},
         {MoreViewController::deleteAccountEntry, [this] { showDeleteAccount(); }},
         {MoreViewController::settingsEntry, [this] { tabs_->findAndOpenSettings(); }}},
        idiom == ScreenPresenter::Idiom::phone ? std::function<void()>([this] { actions_->alertAskLogout(); })
                                               : std::function<void()>());
    // A receipt the service read while the user has no import rules gets its message.
    SmsSynchronization::setReceiptsWithoutRulesHandler([] { QRConfirmation::shared().showReceiptsWithoutRulesMessage(); });
    // A tab is one line here, in the order the tab bar shows them after the operation screen.
    tabs_ = new RootTabBarController(finance,
                                     {{balanceScreen_, Localized(QStringLiteral("Остатки"))},
                                      {history, Localized(QStringLiteral("Отчеты"))},
                                      {syncScreen_, Localized(QStringLiteral("Синхронизация"))}},
                                     more_);
    // An operation opened from the history is edited on the operation screen's tab.
    history->setShowFinances([this](int tab, const QDateTime& date, qint32 id) {
        tabs_->selectFinanceRoot();
        tabs_->financeController()->showFinancesWithTypeDateManagedObjectId(tab, date, id);
    });
    tabs_->setBalanceRefresh([this] { return balanceScreen_->refreshBalance(); });
    tabs_->setSettingsMaker([this, sms, running = shopping.synchronizationRunning] {
        SettingsViewController::Hooks hooks;
        hooks.pinCodeEnabled = [this] { lock_->pinCodeEnabled(); };
        hooks.canEvaluateBiometrics = [this] { return authenticator_->canEvaluatePolicy(); };
        hooks.initUpdateTimer = [this] { appDelegate_->initUpdateTimer(); };
        hooks.isSyncProcess = [this] { return engine_.isSyncProcess(); };
        hooks.openRecord = [this](int tab, const QDateTime& date, qint32 id) { openRecord(tab, date, id); };
        return new SettingsViewController({sms, running}, std::move(hooks));
    });
    actions_->setMainScreen(tabs_);
    login_ = new LoginViewController(engine, [this] { appDelegate_->setWindowRootView(); });
    root_ = new ShellRootView(new NavigationController(login_), tabs_);
    windowLock_ = new WindowLock(*root_);
    authenticator_ = std::make_unique<FprintdAuthenticator>();
    LockSettings::switchOffTouchIdWhenUnavailable(*authenticator_);
    lock_ = std::make_unique<LockOperations>(*windowLock_, *authenticator_,
                                             [](int status) { QCoreApplication::exit(status); },
                                             idiom == ScreenPresenter::Idiom::tablet);

    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    LedgerwickAppDelegate::Hooks hooks;
    hooks.executeSynchronization = [&engine] { engine.executeSynchronization(); };
    hooks.interval = [&settings] { return settings.interval(); };
    hooks.updateSettings = [&settings] { settings.updateSettings(); };
    hooks.pasteboardText = [] { return QGuiApplication::clipboard()->text(); };
    hooks.synchronizePasteboardText = [&engine](const QString& text) { engine.synchronizePasteboardText(text); };
    hooks.loadWidgetOperations = [&engine] { engine.loadWidgetOperations(DefaultFastOperationsDataSource::current()); };
    hooks.startWhatsNew = [this] { startWhatsNew(); };
    appDelegate_ = std::make_unique<LedgerwickAppDelegate>(*root_, *actions_, *lock_, std::move(hooks));
    front_ = std::make_unique<FrontViewController>(*root_, *lock_);
    front_->viewDidAppear();
}

void ApplicationShell::showSmsHistory(const SmsImportStores& stores)
{
    auto* history = new SmsHistoryViewController(stores);
    history->setRecordOpener([this](int tab, const QDateTime& date, qint32 id) { openRecord(tab, date, id); });
    more_->navigationController()->pushViewController(history);
}

void ApplicationShell::openRecord(int tab, const QDateTime& date, qint32 id)
{
    // An SMS's operation opens on the operation tab, at its day, ready to edit.
    tabs_->selectFinanceRoot();
    tabs_->financeController()->showFinancesWithTypeDateManagedObjectId(tab, date, id);
}

void ApplicationShell::showDeleteAccount()
{
    auto* page = new DeleteAccountWebViewController(AccountDeletionRequest::current());
    more_->navigationController()->present(new NavigationController(page));
}

void ApplicationShell::startWhatsNew()
{
    // One coordinator per main screen shown; a message arriving after the window changed is
    // shown over whatever main screen is there, or not at all.
    whatsNew_ = std::make_unique<WhatsNewCoordinator>(
        [tabs = QPointer<RootTabBarController>(tabs_)](const WhatsNewMessageDTO& message) {
            if (!tabs)
                return;
            auto* sheet = new NavigationController(new WhatsNewViewController(message));
            sheet->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
            sheet->setPreferredContentSize(QSize(400, 500));
            if (!tabs->present(sheet))
                delete sheet;
        },
        WhatsNewStorage(UserDefaults::standard()));
    whatsNew_->start();
}

ApplicationShell::~ApplicationShell()
{
    SmsSynchronization::setReceiptsWithoutRulesHandler({});
    AppURLParser::sharedParser().setTarget(nullptr);
    engine_.setShellActions(nullptr);
    engine_.setStatusDisplay(nullptr);
    delete root_.data(); // a window that took the view has deleted it already
}
