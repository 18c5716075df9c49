#pragma once
// The application's screens put together around one engine: the login screen in its stack, the
// main screen of the idiom (the phone's tab bar: operation screen, balances, history,
// synchronisation screen, and More with the shopping lists, the SMS history, the settings, export,
// about, a comment to the developers and account deletion; or the tablet's split container, whose
// menus reach the same screens and whose balance panel holds the synchronisation screen), the
// what's-new message over the main screen, the lock over the window, the window root that swaps
// them, the global actions registered with the engine and the links' parser, the operation
// screen's receipt choices, and the application delegate with its hooks into the engine, the
// clipboard, the widget's payments and the introduction of SMS import. main() builds one over the
// shared engine and screens' store; the screen tests build one over an engine of their own against
// the stand-in service.
#include "entry/BaseFinancesDS.h"
#include "platform/ui/ScreenPresenter.h"
#include "reports/ui/BalanceRootViewController.h"
#include "smsimport/ui/SmsImportStores.h"

#include <QPointer>
#include <QSize>

#include <memory>

class FastOperationsDataSource;
class FinanceViewController;
class FprintdAuthenticator;
class FrontViewController;
class GlobalActions;
class HalfSplitController;
class HistoryViewController;
class LedgerwickAppDelegate;
class LockOperations;
class LoginViewController;
class MoreViewController;
class RootTabBarController;
class SettingsViewController;
class ShellRootView;
class SmsHistoryViewController;
class SyncBase;
class SyncViewController;
class ViewController;
class WhatsNewCoordinator;
class WindowLock;

class ApplicationShell {
public:
    // `entry`: the operation screen's stores and rules; `balance`: the balance screen's stores.
    ApplicationShell(SyncBase& engine, BaseFinancesDS::Context entry, BalanceRootViewController::Stores balance,
                     ScreenPresenter::Idiom idiom);
    ~ApplicationShell();
    ApplicationShell(const ApplicationShell&) = delete;
    ApplicationShell& operator=(const ApplicationShell&) = delete;

    // The smallest the window's content may be in each layout: every screen is laid out whole in it.
    static constexpr QSize minimumSize(ScreenPresenter::Idiom idiom)
    {
        return idiom == ScreenPresenter::Idiom::phone ? QSize(375, 560) : QSize(768, 560);
    }

    // The window's content; owned by the shell until a window takes it.
    ShellRootView& rootView() const { return *root_; }
    LoginViewController& login() const { return *login_; }
    // The phone's main screen (none on a tablet).
    RootTabBarController& tabs() const { return *tabs_; }
    // The tablet's main screen (none on a phone).
    HalfSplitController& split() const { return *split_; }
    // On a tablet, those of the balance panel (made when first asked for).
    SyncViewController& syncScreen() const;
    BalanceRootViewController& balanceScreen() const;
    GlobalActions& actions() const { return *actions_; }
    LedgerwickAppDelegate& appDelegate() const { return *appDelegate_; }
    // The lock's cover and passcode view over the window.
    WindowLock& windowLock() const { return *windowLock_; }

private:
    ViewController* makeTabBar(BaseFinancesDS::Context entry, ScreenPresenter::Idiom idiom);
    ViewController* makeSplit(const BaseFinancesDS::Context& entry);
    FinanceViewController* makeFinance(BaseFinancesDS::Context entry, ScreenPresenter::Idiom idiom);
    // A bought item of a shopping list turned into an expense on the operation screen.
    void showFinanceWithPurchase(qint32 purchaseId);
    BalanceRootViewController* makeBalanceScreen();
    // The places, categories and currencies the widget's payments may still use, for an import.
    std::shared_ptr<const FastOperationsDataSource> widgetTemplateChoices() const;
    SyncViewController* makeSyncScreen();
    HistoryViewController* makeHistory(const BaseFinancesDS::Context& entry);
    SmsHistoryViewController* makeSmsHistory(const SmsImportStores& stores);
    SettingsViewController* makeSettings(const SmsImportStores& sms, std::function<bool()> running);
    ViewController& mainScreen() const;
    void showDeleteAccount();
    void startWhatsNew();
    // The introduction of SMS import, once the application delegate finds it due.
    void showNewSmsFeature(const SmsImportStores& stores, ScreenPresenter::Idiom idiom);

    SyncBase& engine_;
    BalanceRootViewController::Stores balanceStores_;
    UICoreDataStorage& entryStorage_;
    UICoreDataManage& entryLookups_;
    std::shared_ptr<GlobalActions> actions_;
    std::unique_ptr<FprintdAuthenticator> authenticator_;
    std::unique_ptr<LockOperations> lock_;
    std::unique_ptr<FrontViewController> front_;
    std::unique_ptr<LedgerwickAppDelegate> appDelegate_;
    SyncViewController* syncScreen_ = nullptr;
    BalanceRootViewController* balanceScreen_ = nullptr;
    LoginViewController* login_ = nullptr;
    RootTabBarController* tabs_ = nullptr;
    HalfSplitController* split_ = nullptr;
    MoreViewController* more_ = nullptr;
    QPointer<ShellRootView> root_;
    WindowLock* windowLock_;
    std::unique_ptr<WhatsNewCoordinator> whatsNew_;
};
