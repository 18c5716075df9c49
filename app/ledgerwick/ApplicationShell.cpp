#include "ledgerwick/ApplicationShell.h"

#include "entry/SavedSelections.h"
#include "entry/core/DefaultFastOperationsDataSource.h"
#include "entry/ui/FinanceViewController.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "reports/ui/HistoryViewController.h"
#include "shell/AppURLParser.h"
#include "shell/GlobalActions.h"
#include "shell/LedgerwickAppDelegate.h"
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
{
    SavedSelections& selections = entry.selections;
    actions_ = std::make_shared<GlobalActions>(engine, selections, [this] { appDelegate_->setWindowRootView(); });
    engine.setShellActions(actions_);
    AppURLParser::sharedParser().setTarget(actions_.get());

    // The screens beside the operation screen read the same store and ask the same question
    // about a running synchronisation.
    auto* history = new HistoryViewController({entry.storage, entry.storage.storeDirectory(), entry.synchronizationRunning});
    const SmsImportStores sms{entry.lookups, entry.storage, entry.defaults};
    const ShoppingContext shopping{entry.storage, idiom, entry.synchronizationRunning,
                                   [this](qint32 purchaseId) { tabs_->resetTabBarWithPurchase(purchaseId); }};
    auto* finance = new FinanceViewController(std::move(entry), idiom);
    balanceScreen_ = new BalanceRootViewController(engine, balance);
    // Each load of the balances is followed by the import of the widget's payments.
    balanceScreen_->setAfterLoad([&engine] { engine.loadWidgetOperations(DefaultFastOperationsDataSource::current()); });
    syncScreen_ = new SyncViewController(engine);
    engine.setStatusDisplay(syncScreen_->statusDisplay());
    more_ = new MoreViewController(
        {{QStringLiteral("shoppingListEntry"), Localized(QStringLiteral("ShoppingList")),
          [this, shopping] { more_->navigationController()->pushViewController(new PurchaseGroupeList(shopping)); }},
         {QStringLiteral("smsEntry"), Localized(QStringLiteral("SMS and receipts")), [this, sms] { showSmsHistory(sms); }},
         {QStringLiteral("settingsEntry"), Localized(QStringLiteral("Настройки")), [this] { tabs_->findAndOpenSettings(); }},
         {QStringLiteral("logoutEntry"), Localized(QStringLiteral("Выход")), [this] { actions_->alertAskLogout(); }}});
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
    // The expense saved from a bought item returns to the More tab the lists were opened from.
    finance->setBackForPurchase([this] { tabs_->resetTabBarForPurchase(); });
    tabs_->setBalanceRefresh([this] { return balanceScreen_->refreshBalance(); });
    tabs_->setSettingsMaker([this, sms, running = shopping.synchronizationRunning] {
        SettingsViewController::Hooks hooks;
        // The lock's passcode screen and fingerprint check are not part of this build yet: the
        // switch is stored, and a passcode without a code is switched off again on the next visit.
        hooks.pinCodeEnabled = [] {};
        hooks.canEvaluateBiometrics = [] { return false; };
        hooks.initUpdateTimer = [this] { appDelegate_->initUpdateTimer(); };
        hooks.isSyncProcess = [this] { return engine_.isSyncProcess(); };
        hooks.openRecord = [this](int tab, const QDateTime& date, qint32 id) { openRecord(tab, date, id); };
        return new SettingsViewController({sms, running}, std::move(hooks));
    });
    actions_->setMainScreen(tabs_);
    login_ = new LoginViewController(engine, [this] { appDelegate_->setWindowRootView(); });
    root_ = new ShellRootView(new NavigationController(login_), tabs_);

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

ApplicationShell::~ApplicationShell()
{
    SmsSynchronization::setReceiptsWithoutRulesHandler({});
    AppURLParser::sharedParser().setTarget(nullptr);
    engine_.setShellActions(nullptr);
    engine_.setStatusDisplay(nullptr);
    delete root_.data(); // a window that took the view has deleted it already
}
