#pragma once
// The actions that belong to no one screen: what the engine asks of the shell (the refused-login
// alert with its password re-entry, the service's message, the forced logout), the question
// before logging out and the logout itself, and the entry points of the main screen that links
// and other screens reach through here. One per application, registered with the engine at
// start; main thread only.
//
// A logout asked for during a synchronisation waits: with the notice on screen it follows the
// end of the run; called directly it tries again every 0.1 s until the run has ended.
#include "platform/AlertPresenter.h"
#include "shell/MainScreenEntries.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncShellActions.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class SavedSelections;
class SyncBase;

// A QObject: its delayed retries and its notification die with it.
class GlobalActions final : public QObject,
                            public SyncShellActions,
                            public SyncBaseDelegate,
                            public MainScreenEntries,
                            public std::enable_shared_from_this<GlobalActions> {
public:
    // `setWindowRootView` shows the login screen or the main screen, whichever fits who is
    // logged in (the application delegate's). Made with std::make_shared: the engine keeps it
    // as the delegate of the logins it starts.
    GlobalActions(SyncBase& engine, SavedSelections& selections, std::function<void()> setWindowRootView);
    ~GlobalActions() override;
    GlobalActions(const GlobalActions&) = delete;
    GlobalActions& operator=(const GlobalActions&) = delete;

    // The main screen shown after login; none while there is none.
    void setMainScreen(MainScreenEntries* screen) { mainScreen_ = screen; }

    // SyncShellActions
    void alertWrongLogin() override;
    void alertServerError(const QString& message) override;
    void doLogout() override;
    SyncBaseDelegate* loginDelegate() override { return this; }

    void alertChangePassword();
    void alertAskLogout();
    void alertIsSyncProcess();
    void handlerLWNotificationLastSync();

    // SyncBaseDelegate: a login started here (the password alert, a placeholder user's first
    // run) is followed by a synchronisation.
    void syncBaseDidExecute(SyncBase& engine, bool success) override;

    // MainScreenEntries: forwarded to the main screen.
    void showFinancesFromWidgetWithAmount(const QString& amount) override;
    void showSettingsFromWidget(qint64 templateIndex) override;
    void showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId) override;
    void executeLogoutActions() override;
    bool refreshBalanceController() override;

    bool isWrongLoginAlertShown() const { return wrongLoginShown_; }
    bool isWaitingForRunEnd() const { return waitingForRunEnd_; }

private:
    SyncBase& engine_;
    SavedSelections& selections_;
    std::function<void()> setWindowRootView_;
    MainScreenEntries* mainScreen_ = nullptr;
    bool wrongLoginShown_ = false;
    bool changePasswordShown_ = false;
    bool waitingForRunEnd_ = false;
    std::optional<AlertPresenter::AlertId> waitNotice_;
};
