#pragma once
// The synchronisation engine: one per process (`shared`), living until the process ends. It owns
// the serial queue "Sync_Queue_for_database", on which every stage of a run executes and every
// request of the engine completes, and its own store manager confined to that queue. This
// header is the engine's face to the rest of the application: the current user, the per-user
// state dictionary, the run flag, the entries that start a run or a login, and the interfaces
// the shell registers (status display, shell actions). The run itself (stages and reply
// dispatcher) is in SyncBaseRun.cpp, login and the first full load in SyncBaseLogin.cpp.
//
// Threads: entries are called from the main thread (or, for the receipt entry, the engine's
// queue); the short calls that read the store wait for the engine's queue and must not be made
// from it, while long work (a recount, a reload) answers on the main thread instead. The engine never waits for the main thread: displays, alerts and the delegate are posted.
#include "platform/DispatchQueue.h"
#include "store/entities/User.h"
#include "sync/protocol/ChangeList.h"
#include "sync/engine/ChangeSummary.h"
#include "sync/protocol/DataProviderDelegate.h"
#include "sync/protocol/RequestError.h"
#include "sync/protocol/RequestsPool.h"
#include "sync/engine/SyncCredentials.h"
#include "sync/engine/SyncRunFlag.h"
#include "sync/intake/EngineEntries.h"
#include "sync/intake/PasteboardSmsQueue.h"

#include <QDateTime>
#include <QVariantMap>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class CoreDataManage;
class QObject;
class FastOperationsDataSource;
class LocalChangesSender;
class PlaceIconRequests;
class ServerChangesReceiver;
class SmsSynchronization;
class SOAPRequestDataProvider;
class SyncBaseDelegate;
class SyncCDFacade;
class SyncShellActions;
class SyncStatusDisplay;
class WaitIndicatorAlert;

class SyncBase final : public DataProviderDelegate {
public:
    static constexpr qint64 demoUserId = User::demoUserId;
    static constexpr qint64 placeholderUserId = User::unregisteredUserId;

    // The run state (`syncBaseState`).
    enum State : qint32 {
        revisionCheck = 0,
        firstFullLoad = 1,
        receiving = 4,
        sendingDictionaries = 5,
        sendingRecords = 6,
        fetchingBalances = 7,
        finalRevision = 8,
        parsingTexts = 9,
        // Fetching what the service added since the stored revision, to settle additions an
        // earlier run sent without hearing the answer.
        settlingAdditions = 10,
    };

    // Created on first call (thread-safe), over the store in the application data folder.
    static SyncBase& shared();
    // An engine over the store in `storeDirectory` (the shared one uses the default folder).
    explicit SyncBase(const QString& storeDirectory);
    ~SyncBase() override;
    SyncBase(const SyncBase&) = delete;
    SyncBase& operator=(const SyncBase&) = delete;

    // Why the store could not be opened at start (it is then left as it was); empty when it opened.
    QString storeOpenError() const { return storeOpenError_; }
    // Closes the engine's store connection for the program's exit, after the work queued before;
    // a run still under way then ends with a store error.
    void closeStore();

    // --- registered by the shell (main thread) ---
    void setStatusDisplay(std::shared_ptr<SyncStatusDisplay> display);
    void setShellActions(std::shared_ptr<SyncShellActions> actions);
    // Place lists the service answers outside a receive pass are written through the front of
    // the screens' writer: the shared one, unless an engine over another store is given the
    // front of that store's writer (before its first run).
    void setPlaceLists(SyncCDFacade& placeLists) { placeLists_ = &placeLists; }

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
    qint64 userSOAPErrorCode() const { return userSOAPErrorCode_.load(); }
    float currentStage() const { return currentStage_.load(); }
    // The failed request of the run or login last reported to a delegate; none when that one
    // ended without a failed request (it succeeded, or stopped for another reason: a cancelled
    // conflict, balances that differ from the server's). Main thread, valid in and after
    // syncBaseDidExecute.
    const std::optional<RequestError>& error() const { return reportedError_; }

    // --- entries ---
    // An automatic run (timer, background, receipt code).
    void executeSynchronization() { executeSynchronizationStartStateForDelegate(false, revisionCheck, nullptr); }
    // A manual run for the synchronisation screen.
    void executeDisplaySynchronizationForDelegate(std::shared_ptr<SyncBaseDelegate> delegate)
    {
        executeSynchronizationStartStateForDelegate(true, revisionCheck, std::move(delegate));
    }
    void executeSynchronizationStartStateForDelegate(bool manual, qint32 startState,
                                                     std::shared_ptr<SyncBaseDelegate> delegate);
    // Replaces the current user's local data with the server's: refused while a run is active.
    // The data are cleared on the engine's queue, then the login starts from the main thread.
    void executeReloadCurrentUserData(std::shared_ptr<SyncBaseDelegate> delegate);
    void executeLoginPasswordForDelegate(const QString& email, const QString& password,
                                         std::shared_ptr<SyncBaseDelegate> delegate);
    // Rebuilds the saved balances (the balance screen asks) on the engine's queue, without
    // waiting for it; `done` hears on the main thread whether they were rebuilt.
    void calculateBalance(std::function<void(bool recounted)> done);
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

    void didFinishDataProviding(DataProvider* provider) override;

private:
    // --- SyncBase.cpp: services ---
    bool checkNetworkPresence();
    void setProgress(float step);
    // A step out of 15; `laterPass` instead when the bar is already past `step` (a second pass).
    struct RunProgress {
        float step;
        float laterPass;
    };
    void setProgress(RunProgress progress);
    void indicateSyncTitleMessage(const QString& title, const QString& message);
    void indicateSyncMessage(const QString& message);
    void callDelegate(bool success);
    // Screens observe the engine's notifications on the main thread, whichever thread posts.
    static void postToScreens(const QString& name);
    std::shared_ptr<SyncBaseDelegate> delegate() const;
    void setDelegate(std::shared_ptr<SyncBaseDelegate> delegate);
    void refreshUserCache();
    void startRequest(const std::function<void(SOAPRequestDataProvider&)>& request);
    SyncCDFacade& placeLists();

    // --- SyncBaseRun.cpp: the stages of a run ---
    // A fresh run state and empty pools: nothing of the last run stays.
    void beginRun(qint32 startState, bool manual);
    void stageWayToContinue();
    void stageFetchServerAdditions();
    void settlingAnswer(const SOAPRequestDataProvider& provider);
    void stageResendOrReceive();
    void stageGetServerRevision();
    void revisionAnswer(const SOAPRequestDataProvider& provider);
    void stageCompareRevisions();
    void changeListAnswer(const SOAPRequestDataProvider& provider);
    void stageProcessChangeLists();
    void conflictChoice(int choice);
    void dropSettledClientRows();
    void stageBeginServerChanges();
    void serverListAnswer(const SOAPRequestDataProvider& provider);
    void stageEndServerChanges();
    void stageLocalChangesDictionaries();
    void stageLocalChangesRecordsAndRemovals();
    void dictionariesSent(const SOAPRequestDataProvider& provider);
    void recordsSent(const SOAPRequestDataProvider& provider);
    void uploadAnswer(const DataProvider& provider, void (SyncBase::*whenDone)());
    void stageLatest();
    bool stageParseTextData();
    void stageSmsSynchronization(const SOAPRequestDataProvider& parse);
    void stagePostSmsSynchronization();
    void stageGetFinalServerRevision();
    void stageGetBalance();
    void stageBalanceChecking(const SOAPRequestDataProvider& balance);
    void placeListAnswer(const SOAPRequestDataProvider& provider);
    void requestFailed(DataProvider& provider);
    void finishSynchronization(bool success);
    // The per-user "errorText", "date" and "CommonChanges" after a run that ended so.
    void storeRunOutcome(bool success);
    // The reload asked for, given up when the store could not be emptied for it.
    void refuseReload(std::shared_ptr<SyncBaseDelegate> delegate);

    // --- SyncBaseLogin.cpp: login and the first full load ---
    // The login once the run flag is held.
    void beginLogin(const QString& email, const QString& password, std::shared_ptr<SyncBaseDelegate> delegate);
    void loginAnswer(const SOAPRequestDataProvider& provider);
    void launchInitBase(const SOAPRequestDataProvider& revision);
    void firstLoadAnswered(const SOAPRequestDataProvider& provider);
    bool saveFirstLoad();
    void changeUserId(qint64 newUserId);

    // What one run (or login) knows on the engine's queue: made afresh when it begins.
    struct RunState {
        State syncBaseState = revisionCheck;
        bool manualSynchronizationParameter = false;
        bool incompleteLocalChangesSending = false;
        bool flagDataIsLoaded = false;
        bool flagDataIsSent = false;
        // An upload of this run reached the service (or earlier unanswered additions are settled
        // or sent again): its rows stay in progress when the run fails; otherwise they go back to
        // pending.
        bool uploadStarted = false;
        // A server list or the deletions of this receive pass could not be written: the revision
        // stays, so those changes are fetched again.
        bool serverChangesNotApplied = false;
        QString receivedRevision;
        QString loginPassword;
        std::optional<RequestError> error;
        // The change-log rows handed out for this run's conflict check.
        QVariantList handedOutRows;
        ChangeList changeList;
        ChangeSummary summary;
    };

    // One step of a run: in `state`, the answer to a request of kind `expects` (none: any answer
    // of that state) goes to `handle`, after the progress bar moves to `progress` (none: it stays).
    struct RunStep {
        std::optional<State> state; // none: an answer of that kind in any state no step claims
        std::optional<qint32> expects;
        void (SyncBase::*handle)(const SOAPRequestDataProvider&);
        std::optional<RunProgress> progress;
    };
    // The steps in the order a run takes them; the first that matches an answer handles it.
    static const std::array<RunStep, 13> runSteps_;
    static const RunStep* stepFor(State state, qint32 requestKind);
    // A failed request in these states leaves the saved balances marked as not corrected.
    static bool failureUncorrectsBalance(State state);

    RunState run_;
    // Ids of records deleted by a move or change, kept for the engine's life.
    QString strChangeIdDel_;
    RequestsPool providersPool_;
    // The fetches of the current receive pass only, so a second pass writes its own answers.
    RequestsPool receivePool_;

    // Shared between threads.
    SyncRunFlag runFlag_;
    SyncCredentials credentials_;
    std::atomic<qint64> userId_{0};
    mutable std::mutex userMailMutex_;
    QString userMail_;
    std::atomic<qint64> userSOAPErrorCode_{0};
    std::atomic<float> currentStage_{0.0f};
    mutable std::mutex delegateMutex_;
    std::shared_ptr<SyncBaseDelegate> delegate_;

    // Main thread only. Blocks the engine queues for the main thread are bound to `mainContext_`,
    // so none of them runs once the engine is gone.
    std::unique_ptr<QObject> mainContext_;
    std::optional<RequestError> reportedError_;
    std::shared_ptr<SyncStatusDisplay> statusDisplay_;
    std::shared_ptr<SyncShellActions> shellActions_;
    std::unique_ptr<WaitIndicatorAlert> waitAlert_;
    PasteboardSmsQueue pasteboard_;
    EngineEntries::WidgetPaymentImport widgetPaymentImport_;
    // Grey: red, green and blue 49/255, opaque.
    static constexpr quint32 colorLabelDisplayStatus_ = 0xff313131;

    QString storeOpenError_; // written once, in the constructor
    std::unique_ptr<DispatchQueue> dbqueue_;
    // Created and destroyed on the engine's queue.
    std::unique_ptr<CoreDataManage> dbManager_;
    std::unique_ptr<SmsSynchronization> smsSynchronization_;
    std::unique_ptr<ServerChangesReceiver> receiver_;
    std::unique_ptr<LocalChangesSender> sender_;
    std::unique_ptr<PlaceIconRequests> placeIcons_;
    // Set before the first run, read on the engine's queue; none: the shared front.
    SyncCDFacade* placeLists_ = nullptr;
};
