#include "ledgerwick/ApplicationShell.h"

#include "entry/SavedSelections.h"
#include "entry/core/DefaultFastOperationsDataSource.h"
#include "entry/ui/FinanceViewController.h"
#include "entry/ui/OperationsViewController.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/FprintdAuthenticator.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "reports/ui/HistoryViewController.h"
#include "shell/AccountDeletionRequest.h"
#include "shell/AppURLParser.h"
#include "shell/FrontViewController.h"
#include "shell/GlobalActions.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/LockOperations.h"
#include "shell/LockSettings.h"
#include "shell/WhatsNewCoordinator.h"
#include "shell/ui/CompriseBalanceController.h"
#include "shell/ui/DeleteAccountWebViewController.h"
#include "shell/ui/DescriptionViewController.h"
#include "shell/ui/ExportViewController.h"
#include "shell/ui/HalfSplitController.h"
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
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/core/StoreSmsSettingsCatalog.h"
#include "smsimport/ui/NewSmsFeatureIPadFlow.h"
#include "smsimport/ui/NewSmsFeatureIPhoneFlow.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "smsimport/ui/camera/SystemCamera.h"
#include "smsimport/ui/receipt/QRConfirmation.h"
#include "smsimport/ui/receipt/ReceiptChoices.h"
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
    , balanceStores_(balance)
    , entryStorage_(entry.storage)
    , entryLookups_(entry.lookups)
{
    SavedSelections& selections = entry.selections;
    actions_ = std::make_shared<GlobalActions>(engine, selections, [this] { appDelegate_->setWindowRootView(); });
    engine.setShellActions(actions_);
    AppURLParser::sharedParser().setTarget(actions_.get());
    // A receipt the service read while the user has no import rules gets its message.
    SmsSynchronization::setReceiptsWithoutRulesHandler(
        [] { QRConfirmation::shared().showReceiptsWithoutRulesMessage(); });
    // The SMS settings name only places, categories and sources the store still shows; the
    // engine's store answers, on the engine's queue.
    SmsSynchronizationSettings::setCatalog(std::make_shared<StoreSmsSettingsCatalog>(engine.dbManager()));

    const SmsImportStores sms{entry.lookups, entry.storage, entry.defaults};
    ViewController* main =
        idiom == ScreenPresenter::Idiom::phone ? makeTabBar(std::move(entry), idiom) : makeSplit(entry);
    auto* loginStack = new NavigationController(nullptr);
    root_ = new ShellRootView(loginStack, main, [this] {
        if (tabs_)
            tabs_->selectFinanceRoot();
        else
            split_->menuSelectFinances();
    });
    // The window is as small as the person makes it down to this, and no screen widens it.
    root_->setMinimumSize(minimumSize(idiom));
    windowLock_ = new WindowLock(*root_);
    authenticator_ = std::make_unique<FprintdAuthenticator>();
    LockSettings::switchOffTouchIdWhenUnavailable(*authenticator_);
    lock_ = std::make_unique<LockOperations>(
        *windowLock_, *authenticator_, [](int status) { QCoreApplication::exit(status); },
        idiom == ScreenPresenter::Idiom::tablet);

    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    LedgerwickAppDelegate::Hooks hooks;
    hooks.executeSynchronization = [&engine] { engine.executeSynchronization(); };
    hooks.interval = [&settings] { return settings.interval(); };
    hooks.updateSettings = [&settings] { settings.updateSettings(); };
    hooks.pasteboardText = [] { return QGuiApplication::clipboard()->text(); };
    hooks.synchronizePasteboardText = [&engine](const QString& text) { engine.synchronizePasteboardText(text); };
    hooks.loadWidgetOperations = [this] { engine_.loadWidgetOperations(widgetTemplateChoices()); };
    hooks.startWhatsNew = [this] { startWhatsNew(); };
    hooks.stopWhatsNew = [this] { whatsNew_.reset(); };
    hooks.showNewSmsFeature = [this, sms, idiom] { showNewSmsFeature(sms, idiom); };
    appDelegate_ = std::make_unique<LedgerwickAppDelegate>(*root_, *actions_, *lock_, std::move(hooks));
    windowLock_->setPassCodeCompleted([this] { appDelegate_->showWhatsNew(); });
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, root_,
                     [this] { appDelegate_->pasteboardChanged(); });
    front_ = std::make_unique<FrontViewController>(*root_, *lock_);
    // The login screen loads last: with a remembered password it logs in as it loads, and that
    // reaches the application delegate and everything the delegate drives.
    login_ = new LoginViewController(engine, [this] { appDelegate_->setWindowRootView(); });
    loginStack->pushViewController(login_);
    front_->viewDidAppear();
}

ViewController* ApplicationShell::makeTabBar(BaseFinancesDS::Context entry, ScreenPresenter::Idiom idiom)
{
    HistoryViewController* history = makeHistory(entry);
    const SmsImportStores sms{entry.lookups, entry.storage, entry.defaults};
    const ShoppingContext shopping{entry.storage, idiom, entry.synchronizationRunning,
                                   [this](qint32 purchaseId) { showFinanceWithPurchase(purchaseId); }};
    FinanceViewController* finance = makeFinance(std::move(entry), idiom);
    balanceScreen_ = makeBalanceScreen();
    syncScreen_ = makeSyncScreen();
    SyncCoreDataStorage& writer = balanceStores_.writer;
    const auto push = [this](ViewController* screen) { more_->navigationController()->pushViewController(screen); };
    more_ = new MoreViewController(
        {{MoreViewController::shoppingListEntry, [push, shopping] { push(new PurchaseGroupeList(shopping)); }},
         {MoreViewController::smsEntry, [this, push, sms] { push(makeSmsHistory(sms)); }},
         {MoreViewController::exportEntry, [push, &writer] { push(new ExportViewController(writer)); }},
         {MoreViewController::aboutEntry,
          [push] { push(new DescriptionViewController(QCoreApplication::applicationVersion())); }},
         {MoreViewController::messageEntry, [push] { push(new ToDevelopersViewController(thisDevice())); }},
         {MoreViewController::deleteAccountEntry, [this] { showDeleteAccount(); }},
         {MoreViewController::settingsEntry, [this] { tabs_->findAndOpenSettings(); }}},
        [this] { actions_->alertAskLogout(); });
    // A tab is one line here, in the order the tab bar shows them after the operation screen.
    tabs_ = new RootTabBarController(finance,
                                     {{balanceScreen_, Localized(QStringLiteral("Остатки"))},
                                      {history, Localized(QStringLiteral("Отчеты"))},
                                      {syncScreen_, Localized(QStringLiteral("Синхронизация"))}},
                                     more_);
    tabs_->setBalanceRefresh([this] { return balanceScreen_->refreshBalance(); });
    tabs_->setChangeUser([this, history] {
        balanceScreen_->changeUser();
        history->changeUser();
    });
    tabs_->setSettingsMaker(
        [this, sms, running = shopping.synchronizationRunning] { return makeSettings(sms, running); });
    actions_->setMainScreen(tabs_);
    return tabs_;
}

ViewController* ApplicationShell::makeSplit(const BaseFinancesDS::Context& entry)
{
    const SmsImportStores sms{entry.lookups, entry.storage, entry.defaults};
    const ShoppingContext shopping{entry.storage, ScreenPresenter::Idiom::tablet, entry.synchronizationRunning,
                                   [this](qint32 purchaseId) { showFinanceWithPurchase(purchaseId); }};
    HalfSplitController::Screens screens;
    screens.finance = [this, entry] { return makeFinance(entry, ScreenPresenter::Idiom::tablet); };
    screens.balancePanel = [this] {
        SyncViewController* sync = makeSyncScreen();
        // A manual run started beside the operation screen lets go of the day's row it holds.
        sync->setEndOperationTableEditing([this] { split_->financeController()->endHistoryEditing(); });
        return new CompriseBalanceController(makeBalanceScreen(), sync);
    };
    screens.history = [this, entry] { return makeHistory(entry); };
    screens.purchases = [shopping] { return new PurchaseGroupeList(shopping); };
    screens.smsHistory = [this, sms] { return makeSmsHistory(sms); };
    screens.fastOperations = [sms, running = entry.synchronizationRunning](qint64 templateIndex) {
        auto* editor = new OperationsViewController({sms.storage, sms.places, sms.defaults, running});
        editor->setFastOperationToOpen(templateIndex);
        return editor;
    };
    // A screen of the main menu is one line here, in the menu's order: its row's name, its
    // title, its sheet's size, how it is made, and whether it is kept (the settings screen is
    // one for the container's life, across logouts).
    SyncCoreDataStorage& writer = balanceStores_.writer;
    std::vector<HalfSplitController::FormSheet> sheets{
        {QStringLiteral("exportEntry"), Localized(QStringLiteral("Экспорт данных")), QSize(375, 360),
         [&writer] { return new ExportViewController(writer); }},
        {QStringLiteral("messageEntry"), Localized(QStringLiteral("MessageToDeveloper")), QSize(375, 370),
         [] { return new ToDevelopersViewController(thisDevice()); }},
        {QStringLiteral("aboutEntry"), Localized(QStringLiteral("О программе")), QSize(375, 360),
         [] { return new DescriptionViewController(QCoreApplication::applicationVersion()); }},
        {QStringLiteral("settingsEntry"), Localized(QStringLiteral("Настройки")), QSize(375, 500),
         [this, sms, running = entry.synchronizationRunning] { return makeSettings(sms, running); }, true}};
    // An entry of the account menu is one line here.
    std::vector<MenuController::Item> account{{QStringLiteral("deleteAccountEntry"),
                                               Localized(QStringLiteral("Delete account")),
                                               [this] { showDeleteAccount(); }, true},
                                              {QStringLiteral("logoutEntry"), Localized(QStringLiteral("Выход")),
                                               [this] { actions_->alertAskLogout(); }, true}};
    split_ = new HalfSplitController(std::move(screens), std::move(sheets), std::move(account));
    actions_->setMainScreen(split_);
    return split_;
}

FinanceViewController* ApplicationShell::makeFinance(BaseFinancesDS::Context entry, ScreenPresenter::Idiom idiom)
{
    UICoreDataStorage& storage = entry.storage;
    auto* finance = new FinanceViewController(std::move(entry), idiom);
    // The receipt label's choices: codes go to the engine, photos to the service's file module.
    new ReceiptChoices(*finance, idiom,
                       {storage, [this](const QString& code) { engine_.addQRCode(code); },
                        [this] { actions_->alertWrongLogin(); }, SystemCamera::create});
    // The expense saved from a bought item returns to the shopping lists it came from.
    finance->setBackForPurchase([this] {
        if (tabs_)
            tabs_->resetTabBarForPurchase();
        else
            split_->menuSelectPurchase();
    });
    return finance;
}

void ApplicationShell::showFinanceWithPurchase(qint32 purchaseId)
{
    if (tabs_) {
        tabs_->resetTabBarWithPurchase(purchaseId);
        return;
    }
    split_->menuSelectFinances();
    split_->financeController()->setPurchaseForMakeRecord(purchaseId);
}

BalanceRootViewController* ApplicationShell::makeBalanceScreen()
{
    auto* screen = new BalanceRootViewController(engine_, balanceStores_);
    // Each load of the balances is followed by the import of the widget's payments.
    screen->setAfterLoad([this] { engine_.loadWidgetOperations(widgetTemplateChoices()); });
    return screen;
}

std::shared_ptr<const FastOperationsDataSource> ApplicationShell::widgetTemplateChoices() const
{
    // What the screens of this shell offer, read from their store: a payment's template keeps
    // the choices still there.
    return std::make_shared<const DefaultFastOperationsDataSource>(entryStorage_, entryLookups_);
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
    auto* history =
        new HistoryViewController({entry.storage, entry.storage.storeDirectory(), entry.synchronizationRunning});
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
    hooks.pinCodeEnabled = [this] { lock_->pinCodeEnabled(); };
    hooks.canEvaluateBiometrics = [this](QObject* context, std::function<void(bool)> answer) {
        authenticator_->canEvaluatePolicy(context, std::move(answer));
    };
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

ViewController& ApplicationShell::mainScreen() const
{
    return tabs_ ? static_cast<ViewController&>(*tabs_) : static_cast<ViewController&>(*split_);
}

void ApplicationShell::showDeleteAccount()
{
    auto* sheet = new NavigationController(new DeleteAccountWebViewController(AccountDeletionRequest::current()));
    // On a phone the page comes over the More tab it was asked from.
    ViewController& presenter = tabs_ ? static_cast<ViewController&>(*more_->navigationController()) : *split_;
    if (!presenter.present(sheet))
        delete sheet;
}

void ApplicationShell::startWhatsNew()
{
    // One coordinator per main screen shown; a message arriving after the window changed is
    // shown over whatever main screen is there, or not at all.
    whatsNew_ = std::make_unique<WhatsNewCoordinator>(
        [main = QPointer<ViewController>(&mainScreen())](const WhatsNewMessageDTO& message) {
            if (!main)
                return;
            auto* sheet = new NavigationController(new WhatsNewViewController(message));
            sheet->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
            sheet->setPreferredContentSize(QSize(400, 500));
            if (!main->present(sheet))
                delete sheet;
        },
        WhatsNewStorage(UserDefaults::standard()));
    whatsNew_->start();
}

void ApplicationShell::showNewSmsFeature(const SmsImportStores& stores, ScreenPresenter::Idiom idiom)
{
    if (idiom == ScreenPresenter::Idiom::tablet) {
        auto* flow = new NewSmsFeatureIPadFlow(stores, root_);
        flow->configureCompletion(mainScreen(), [this, flow] {
            flow->deleteLater();
            appDelegate_->showWhatsNew();
        });
        return;
    }
    // On a phone the introduction stands in the window's place of the main screen until it is left.
    auto introduction = std::make_shared<QPointer<ViewController>>();
    NewSmsFeatureIPhoneFlow::configure({[this, introduction](ViewController* screen) {
                                            *introduction = screen;
                                            root_->addWidget(screen);
                                            root_->setCurrentWidget(screen);
                                        },
                                        [this, introduction] {
                                            root_->setMainScreenAsRoot();
                                            if (*introduction)
                                                (*introduction)->deleteLater();
                                            appDelegate_->showWhatsNew();
                                        },
                                        [this] { tabs_->showSmsSettings(); }});
}

ApplicationShell::~ApplicationShell()
{
    SmsSynchronization::setReceiptsWithoutRulesHandler({});
    SmsSynchronizationSettings::setCatalog(nullptr);
    AppURLParser::sharedParser().setTarget(nullptr);
    engine_.setShellActions(nullptr);
    engine_.setStatusDisplay(nullptr);
    delete root_.data(); // a window that took the view has deleted it already
}
