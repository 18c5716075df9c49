#pragma once
// The synchronisation engine: one per process (`shared`), living until the process ends. It owns
// the serial queue "Sync_Queue_for_database", on which every stage of a run executes and every
// request of the engine completes, and its own store manager confined to that queue. This
// class is the engine's face to the rest of the application: the current user, the per-user
// state dictionary, the run flag and the entries that start a run or a login, and it holds the
// interfaces the shell registers (status display, shell actions) for the run. The run itself
// (its state, stages, step table, request pools, receiver and sender) and the login are SyncRun;
// the entries for data that arrive outside a run are in SyncBaseEntries.cpp.
//
// Threads: entries are called from the main thread (or, for the receipt entry, the engine's
// queue); the short calls that read the store wait for the engine's queue and must not be made
// from it, while long work (a recount, a reload) answers on the main thread instead. The engine never waits for the
// main thread: displays, alerts and the delegate are posted.
#include "platform/DispatchQueue.h"
#include "store/entities/User.h"
#include "sync/engine/SyncCredentials.h"
#include "sync/engine/SyncRunFlag.h"
#include "sync/intake/EngineEntries.h"
#include "sync/intake/PasteboardSmsQueue.h"
#include "sync/protocol/RequestError.h"

#include <QDateTime>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CoreDataManage;
class DataProviderDelegate;
class QObject;
class FastOperationsDataSource;
class SyncBaseDelegate;
class SyncCDFacade;
class SyncRun;
class SyncShellActions;
class SyncStatusDisplay;

class SyncBase final {
public:
    static constexpr qint64 demoUserId = User::demoUserId;
    static constexpr qint64 placeholderUserId = User::unregisteredUserId;

    // Created on first call (thread-safe), over the store in the application data folder.
    static SyncBase& shared();
    // An engine over the store in `storeDirectory` (the shared one uses the default folder).
    explicit SyncBase(const QString& storeDirectory);
    ~SyncBase();
    SyncBase(const SyncBase&) = delete;
    SyncBase& operator=(const SyncBase&) = delete;

    // Why the store could not be opened at start (it is then left as it was); empty when it opened.
    QString storeOpenError() const { return storeOpenError_; }
    // Closes the engine's store connection for the program's exit, after the work queued before;
    // a run still under way stops there, its requests cancelled (see SyncRun::stopRequests), and
    // the queue's network manager ends with its thread.
    void closeStore();

    // --- registered by the shell (main thread) ---
    void setStatusDisplay(std::shared_ptr<SyncStatusDisplay> display);
    void setShellActions(std::shared_ptr<SyncShellActions> actions);
    // Place lists the service answers outside a receive pass are written through the front of
    // the screens' writer: the shared one, unless an engine over another store is given the
    // front of that store's writer (before its first run).
    void setPlaceLists(SyncCDFacade& placeLists);

    // --- current user ---
    qint64 userID() const { return userId_.load(); }
    QString userIdentString() const; // null without a current user
    bool userIsDemo() const { return userID() == demoUserId; }
    std::optional<User> currentUser();
    // The current user's mail without waiting for the engine's queue, so screens can show it
    // while a run holds that queue; empty without a user.
    QString currentUserMail() const;
    std::optional<User> getUserByID(qint64 userId);
    std::optional<User> getUserByEmailPassword(const QString& mail, const QString& password);
    qint64 lastUserID();
    void takeOffCurrentUser();
    bool userIsLoginError() const;
    bool userIsBalanceCorrected();
    QString userLogin() const { return credentials_.login(); }
    QString userPassword() const { return credentials_.password(); }
    void setUserLoginPassword(const QString& login, const QString& password) { credentials_.set(login, password); }

    // --- per-user state of the current user ---
    QVariantMap currectUserStateDict() const;
    void userStateSetValueForKey(const QString& key, const QVariant& value);
    void userStateRemoveValueForKey(const QString& key) { userStateSetValueForKey(key, QVariant()); }
    QDateTime userLastSyncDate() const;
    QString userErrorText() const;
    bool userDataNotInitialized() const;

    // --- run flag and outcome ---
    bool signSyncOn() { return runFlag_.signSyncOn(); }
    void signSyncOff() { runFlag_.signSyncOff(); }
    bool isSyncProcess() const { return runFlag_.isSyncProcess(); }
    bool isLogining() const { return runFlag_.isLogining(); }
    bool isManualSynchronization() const { return runFlag_.isManualSynchronization(); }
    qint64 userSOAPErrorCode() const;
    float currentStage() const;
    // The failed request of the run or login last reported to a delegate; none when that one
    // ended without a failed request (it succeeded, or stopped for another reason: a cancelled
    // conflict, balances that differ from the server's). Main thread, valid in and after
    // syncBaseDidExecute.
    const std::optional<RequestError>& error() const;

    // --- entries ---
    // An automatic run (timer, background, receipt code).
    void executeSynchronization();
    // A manual run for the synchronisation screen.
    void executeDisplaySynchronizationForDelegate(std::shared_ptr<SyncBaseDelegate> delegate);
    // A run from a state of SyncRun::State.
    void executeSynchronizationStartStateForDelegate(bool manual, qint32 startState,
                                                     std::shared_ptr<SyncBaseDelegate> delegate);
    // Replaces the current user's local data with the server's: refused while a run is active.
    // The data are cleared on the engine's queue, then the login starts from the main thread.
    void executeReloadCurrentUserData(std::shared_ptr<SyncBaseDelegate> delegate);
    void executeLoginPasswordForDelegate(const QString& email, const QString& password,
                                         std::shared_ptr<SyncBaseDelegate> delegate);
    // Rebuilds the saved balances (the balance screen asks) on the engine's queue, without
    // waiting for it; `done` hears on the main thread whether they were rebuilt, while `asker`
    // (an object of the main thread) still lives.
    void calculateBalance(QObject* asker, std::function<void(bool recounted)> done);
    // A receipt code from the camera or a photo: stored for parsing, then an automatic run.
    void addQRCode(const QString& code);
    // A text found on the pasteboard: queued once for parsing when it reads like a bank SMS.
    void synchronizePasteboardText(const QString& text);
    // Imports the widget's payments on the engine's queue; the caller reads the data source
    // (the places, categories and currencies still offered) on the main thread. Nothing happens
    // until the application has set the import (at start, before any entry can be called).
    void loadWidgetOperations(std::shared_ptr<const FastOperationsDataSource> dataSource);
    void setWidgetPaymentImport(EngineEntries::WidgetPaymentImport import) { widgetPaymentImport_ = std::move(import); }

    DispatchQueue& dbqueue() { return *dbqueue_; }
    // The engine's store manager; on the engine's queue only.
    CoreDataManage& dbManager() { return *dbManager_; }
    // Where the answers of the engine's requests go: the run's reply dispatcher (engine's queue).
    DataProviderDelegate& replyDispatcher();

private:
    // The run reads and keeps the user, the credentials and the run flag of its engine.
    friend class SyncRun;
    // The cached id and mail of the current user, read again; on the engine's queue.
    void refreshUserCache();

    // Shared between threads.
    SyncRunFlag runFlag_;
    SyncCredentials credentials_;
    std::atomic<qint64> userId_{0};
    mutable std::mutex userMailMutex_;
    QString userMail_;

    // Main thread only.
    PasteboardSmsQueue pasteboard_;
    EngineEntries::WidgetPaymentImport widgetPaymentImport_;

    QString storeOpenError_; // written once, in the constructor
    std::unique_ptr<DispatchQueue> dbqueue_;
    // Created and destroyed on the engine's queue.
    std::unique_ptr<CoreDataManage> dbManager_;
    // Made once the store is open; ends before the store does.
    std::unique_ptr<SyncRun> run_;
};
