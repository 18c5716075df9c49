#pragma once
// The application's screens put together around one engine: the login screen in its stack, the
// phone's tab bar (operation screen, balances, history, synchronisation screen, and More with the
// shopping lists, the SMS history and the settings), the window root that swaps them, the global
// actions registered with the engine and the links' parser, the operation screen's receipt
// choices, and the application delegate with its hooks into the engine, the clipboard, the
// widget's payments and the introduction of SMS import. main() builds one over the shared
// engine and screens' store; the screen tests build one over an engine of their own against the
// stand-in service.
#include "entry/BaseFinancesDS.h"
#include "platform/ui/ScreenPresenter.h"
#include "reports/ui/BalanceRootViewController.h"
#include "smsimport/ui/SmsImportStores.h"

#include <QPointer>

#include <memory>

class GlobalActions;
class LedgerwickAppDelegate;
class LoginViewController;
class MoreViewController;
class RootTabBarController;
class ShellRootView;
class SyncBase;
class SyncViewController;

class ApplicationShell {
public:
    // `entry`: the operation screen's stores and rules; `balance`: the balance screen's stores.
    ApplicationShell(SyncBase& engine, BaseFinancesDS::Context entry, BalanceRootViewController::Stores balance,
                     ScreenPresenter::Idiom idiom);
    ~ApplicationShell();
    ApplicationShell(const ApplicationShell&) = delete;
    ApplicationShell& operator=(const ApplicationShell&) = delete;

    // The window's content; owned by the shell until a window takes it.
    ShellRootView& rootView() const { return *root_; }
    LoginViewController& login() const { return *login_; }
    RootTabBarController& tabs() const { return *tabs_; }
    SyncViewController& syncScreen() const { return *syncScreen_; }
    BalanceRootViewController& balanceScreen() const { return *balanceScreen_; }
    GlobalActions& actions() const { return *actions_; }
    LedgerwickAppDelegate& appDelegate() const { return *appDelegate_; }

private:
    void showSmsHistory(const SmsImportStores& stores);
    void openRecord(int tab, const QDateTime& date, qint32 id);
    // The introduction of SMS import, once the application delegate finds it due.
    void showNewSmsFeature(const SmsImportStores& stores, ScreenPresenter::Idiom idiom);

    SyncBase& engine_;
    std::shared_ptr<GlobalActions> actions_;
    std::unique_ptr<LedgerwickAppDelegate> appDelegate_;
    SyncViewController* syncScreen_;
    BalanceRootViewController* balanceScreen_;
    LoginViewController* login_;
    RootTabBarController* tabs_;
    MoreViewController* more_;
    QPointer<ShellRootView> root_;
};
