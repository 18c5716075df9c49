#include "ledgerwick/ApplicationShell.h"

#include "entry/SavedSelections.h"
#include "entry/core/DefaultFastOperationsDataSource.h"
#include "entry/ui/FinanceViewController.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "reports/ui/CompriseBalanceController.h"
#include "reports/ui/HistoryViewController.h"
#include "shell/AppURLParser.h"
#include "shell/GlobalActions.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/ShellRootView.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/ui/QRConfirmation.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"
#include "sync/ui/SyncViewController.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

ActivationLockTable::Locks configuredLocks()
{
    const AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    const UserDefaults& defaults = UserDefaults::standard();
    return {settings.isPassCode() || !defaults.value(QStringLiteral("passCode")).toString().isEmpty(),
            settings.isTouchId() || defaults.value(QStringLiteral("isTouchId")).toBool()};
}

} // namespace

ApplicationShell::ApplicationShell(SyncBase& engine, BaseFinancesDS::Context entry,
                                   BalanceRootViewController::Stores balance, ScreenPresenter::Idiom idiom)
    : engine_(engine)
    , balanceStores_(balance)
{
    SavedSelections& selections = entry.selections;
    actions_ = std::make_shared<GlobalActions>(engine, selections, [this] { appDelegate_->setWindowRootView(); });
    engine.setShellActions(actions_);
    AppURLParser::sharedParser().setTarget(actions_.get());
    // A receipt the service read while the user has no import rules gets its message.
    SmsSynchronization::setReceiptsWithoutRulesHandler([] { QRConfirmation::shared().showReceiptsWithoutRulesMessage(); });

    ViewController* main = idiom == ScreenPresenter::Idiom::phone ? makeTabBar(std::move(entry), idiom) : makeSplit(entry);
    login_ = new LoginViewController(engine, [this] { appDelegate_->setWindowRootView(); });
    root_ = new ShellRootView(new NavigationController(login_), main, [this] {
        if (tabs_)
            tabs_->selectFinanceRoot();
        else
            split_->menuSelectFinances();
    });

    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    LedgerwickAppDelegate::Hooks hooks;
    hooks.executeSynchronization = [&engine] { engine.executeSynchronization(); };
    hooks.interval = [&settings] { return settings.interval(); };
    hooks.updateSettings = [&settings] { settings.updateSettings(); };
    hooks.configuredLocks = configuredLocks;
    hooks.pasteboardText = [] { return QGuiApplication::clipboard()->text(); };
    hooks.synchronizePasteboardText = [&engine](const QString& text) { engine.synchronizePasteboardText(text); };
    hooks.loadWidgetOperations = [&engine] { engine.loadWidgetOperations(DefaultFastOperationsDataSource::current()); };
    appDelegate_ = std::make_unique<LedgerwickAppDelegate>(*root_, *actions_, std::move(hooks));
}

ViewController* ApplicationShell::makeTabBar(BaseFinancesDS::Context entry, ScreenPresenter::Idiom idiom)
{
    HistoryViewController* history = makeHistory(entry);
    const SmsImportStores sms{entry.lookups, entry.storage, entry.defaults};
    const ShoppingContext shopping{entry.storage, idiom, entry.synchronizationRunning, {}};
    auto* finance = new FinanceViewController(std::move(entry), idiom);
    balanceScreen_ = makeBalanceScreen();
    syncScreen_ = makeSyncScreen();
    more_ = new MoreViewController(
        {{QStringLiteral("shoppingListEntry"), Localized(QStringLiteral("ShoppingList")),
          [this, shopping] { more_->navigationController()->pushViewController(new PurchaseGroupeList(shopping)); }},
         {QStringLiteral("smsEntry"), Localized(QStringLiteral("SMS and receipts")),
          [this, sms] { more_->navigationController()->pushViewController(makeSmsHistory(sms)); }},
         {QStringLiteral("settingsEntry"), Localized(QStringLiteral("Настройки")), [this] { tabs_->findAndOpenSettings(); }},
         {QStringLiteral("logoutEntry"), Localized(QStringLiteral("Выход")), [this] { actions_->alertAskLogout(); }}});
    // A tab is one line here, in the order the tab bar shows them after the operation screen.
    tabs_ = new RootTabBarController(finance,
                                     {{balanceScreen_, Localized(QStringLiteral("Остатки"))},
                                      {history, Localized(QStringLiteral("Отчеты"))},
                                      {syncScreen_, Localized(QStringLiteral("Синхронизация"))}},
                                     more_);
    tabs_->setBalanceRefresh([this] { return balanceScreen_->refreshBalance(); });
    tabs_->setSettingsMaker([this, sms, running = shopping.synchronizationRunning] { return makeSettings(sms, running); });
    actions_->setMainScreen(tabs_);
    return tabs_;
}

ViewController* ApplicationShell::makeSplit(const BaseFinancesDS::Context& entry)
{
    const SmsImportStores sms{entry.lookups, entry.storage, entry.defaults};
    const ShoppingContext shopping{entry.storage, ScreenPresenter::Idiom::tablet, entry.synchronizationRunning, {}};
    HalfSplitController::Screens screens;
    screens.finance = [entry] { return new FinanceViewController(entry, ScreenPresenter::Idiom::tablet); };
    screens.balancePanel = [this] { return new CompriseBalanceController(makeBalanceScreen(), makeSyncScreen()); };
    screens.history = [this, entry] { return makeHistory(entry); };
    screens.purchases = [shopping] { return new PurchaseGroupeList(shopping); };
    screens.smsHistory = [this, sms] { return makeSmsHistory(sms); };
    // A screen of the main menu is one line here: its row's name, its title, its sheet's size
    // and how it is made.
    std::vector<HalfSplitController::FormSheet> sheets{
        {QStringLiteral("settingsEntry"), Localized(QStringLiteral("Настройки")), QSize(375, 500),
         [this, sms, running = entry.synchronizationRunning] { return makeSettings(sms, running); }}};
    // An entry of the account menu is one line here.
    std::vector<MenuController::Item> account{
        {QStringLiteral("logoutEntry"), Localized(QStringLiteral("Выход")), [this] { actions_->alertAskLogout(); }, true}};
    split_ = new HalfSplitController(std::move(screens), std::move(sheets), std::move(account));
    actions_->setMainScreen(split_);
    return split_;
}

BalanceRootViewController* ApplicationShell::makeBalanceScreen()
{
    auto* screen = new BalanceRootViewController(engine_, balanceStores_);
    // Each load of the balances is followed by the import of the widget's payments.
    screen->setAfterLoad([this] { engine_.loadWidgetOperations(DefaultFastOperationsDataSource::current()); });
    return screen;
}

SyncViewController* ApplicationShell::makeSyncScreen()
{
    auto* screen = new SyncViewController(engine_);
    engine_.setStatusDisplay(screen->statusDisplay());
    return screen;
}

HistoryViewController* ApplicationShell::makeHistory(const BaseFinancesDS::Context& entry)
{
    // The screens beside the operation screen read the same store and ask the same question
    // about a running synchronisation.
    auto* history = new HistoryViewController({entry.storage, entry.storage.storeDirectory(), entry.synchronizationRunning});
    // An operation opened from the history is edited on the operation screen.
    history->setShowFinances([this](int tab, const QDateTime& date, qint32 id) {
        actions_->showFinancesWithTypeDateManagedObjectId(tab, date, id);
    });
    return history;
}

SmsHistoryViewController* ApplicationShell::makeSmsHistory(const SmsImportStores& stores)
{
    auto* history = new SmsHistoryViewController(stores);
    // An SMS's operation opens on the operation screen, at its day, ready to edit.
    history->setRecordOpener([this](int tab, const QDateTime& date, qint32 id) {
        actions_->showFinancesWithTypeDateManagedObjectId(tab, date, id);
    });
    return history;
}

SettingsViewController* ApplicationShell::makeSettings(const SmsImportStores& sms, std::function<bool()> running)
{
    SettingsViewController::Hooks hooks;
    // The lock's passcode screen and fingerprint check are not part of this build yet: the
    // switch is stored, and a passcode without a code is switched off again on the next visit.
    hooks.pinCodeEnabled = [] {};
    hooks.canEvaluateBiometrics = [] { return false; };
    hooks.initUpdateTimer = [this] { appDelegate_->initUpdateTimer(); };
    hooks.isSyncProcess = [this] { return engine_.isSyncProcess(); };
    hooks.openRecord = [this](int tab, const QDateTime& date, qint32 id) {
        actions_->showFinancesWithTypeDateManagedObjectId(tab, date, id);
    };
    return new SettingsViewController({sms, std::move(running)}, std::move(hooks));
}

SyncViewController& ApplicationShell::syncScreen() const
{
    return tabs_ ? *syncScreen_ : *split_->compriseBalanceController()->syncController();
}

BalanceRootViewController& ApplicationShell::balanceScreen() const
{
    return tabs_ ? *balanceScreen_ : *split_->compriseBalanceController()->balanceController();
}

ApplicationShell::~ApplicationShell()
{
    SmsSynchronization::setReceiptsWithoutRulesHandler({});
    AppURLParser::sharedParser().setTarget(nullptr);
    engine_.setShellActions(nullptr);
    engine_.setStatusDisplay(nullptr);
    delete root_.data(); // a window that took the view has deleted it already
}
