#pragma once
// A synchronisation run and the login, behind the engine's face (SyncBase): what one run knows,
// its stages on the engine's queue, the table of steps the reply dispatcher follows, the request
// pools, the receiver and the sender, and what the run shows and tells on the main thread
// (progress, status texts, the wait alert, the delegate). The stages are in SyncRun.cpp, login
// and the first full load in SyncRunLogin.cpp, the making and what the run shows and tells in
// SyncRunDisplay.cpp. One per engine, made with it once its store is open; its store-bound
// parts are made and dropped on the engine's queue.
#include "store/common/StoreEvents.h"
#include "store/sqlite/StoreError.h"
#include "sync/engine/ChangeSummary.h"
#include "sync/engine/EditsSinceHandout.h"
#include "sync/engine/UnansweredChanges.h"
#include "sync/protocol/ChangeList.h"
#include "sync/protocol/DataProviderDelegate.h"
#include "sync/protocol/RequestError.h"
#include "sync/protocol/RequestsPool.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CoreDataManage;
class DispatchQueue;
class LocalChangesSender;
class PlaceIconRequests;
class RunClaim;
class ServerChangesReceiver;
class SmsSynchronization;
class SOAPRequestDataProvider;
class SyncBase;
class SyncBaseDelegate;
class SyncCDFacade;
class SyncCredentials;
class SyncRunFlag;
class SyncShellActions;
class SyncStatusDisplay;
class WaitIndicatorAlert;

// A QObject living on the main thread: what the run posts for the main thread dies with it.
class SyncRun final : public QObject, public DataProviderDelegate {
public:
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
        // Reading the service's copies of objects in conflict whose change an earlier run sent
        // without hearing the answer, to tell this device's own change from another member's.
        checkingConflicts = 11,
    };

    explicit SyncRun(SyncBase& engine);
    ~SyncRun() override;
    SyncRun(const SyncRun&) = delete;
    SyncRun& operator=(const SyncRun&) = delete;

    // --- registered by the shell (main thread) ---
    void setStatusDisplay(std::shared_ptr<SyncStatusDisplay> display) { statusDisplay_ = std::move(display); }
    void setShellActions(std::shared_ptr<SyncShellActions> actions) { shellActions_ = std::move(actions); }
    void setPlaceLists(SyncCDFacade& placeLists) { placeLists_ = &placeLists; }
    // The shell's login delegate, for the login a placeholder user's run becomes; none before the
    // shell registered its actions.
    std::shared_ptr<SyncBaseDelegate> shellLoginDelegate() const;

    // --- outcome ---
    qint64 soapErrorCode() const { return soapErrorCode_.load(); }
    float currentStage() const { return currentStage_.load(); }
    // The failed request of the run or login last reported to a delegate (see SyncBase::error).
    const std::optional<RequestError>& reportedError() const { return reportedError_; }

    // --- starts, each from the main thread with the engine's run flag held ---
    // A run from `startState`, unless the network is missing (the flag is then given back).
    void start(bool manual, qint32 startState, std::shared_ptr<SyncBaseDelegate> delegate);
    void startLogin(const QString& email, const QString& password, std::shared_ptr<SyncBaseDelegate> delegate);
    // The current user's data cleared on the engine's queue, then a login from the main thread.
    void startReload(std::shared_ptr<SyncBaseDelegate> delegate);
    // A manual start or a reload refused while a run is active.
    static void alertRunAlreadyActive();

    void didFinishDataProviding(DataProvider* provider) override;
    // Cancels the requests of the run under way and the icon requests: no answer of theirs reaches
    // the run, the store or the screens afterwards. On the engine's queue.
    void stopRequests();

private:
    // --- SyncRunDisplay.cpp: what the run shows and tells ---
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
    std::shared_ptr<SyncBaseDelegate> delegate() const;
    void setDelegate(std::shared_ptr<SyncBaseDelegate> delegate);
    void startRequest(const std::function<void(SOAPRequestDataProvider&)>& request);
    SyncCDFacade& placeLists();

    // --- SyncRun.cpp: the stages of a run ---
    // A fresh run state and empty pools: nothing of the last run stays. False when the store
    // could not be claimed: the run has then ended at once and has touched nothing, as a start
    // beside a run of this engine is refused when another engine runs on the store, and as a run
    // whose store cannot be written fails when the claim's file cannot be used.
    bool beginRun(qint32 startState, bool manual);
    // Ends a run or login that another engine's claim on the store keeps from starting.
    void refuseClaimedStore(bool manual);
    // Ends a run or login whose claim could not be taken for `failure`, with the store's alert.
    void endOnUnclaimableStore(const StoreError& failure);
    void stageWayToContinue();
    void stageFetchServerAdditions();
    void settlingAnswer(const SOAPRequestDataProvider& provider);
    void stageResendOrReceive();
    void stageGetServerRevision();
    void revisionAnswer(const SOAPRequestDataProvider& provider);
    void stageCompareRevisions();
    void changeListAnswer(const SOAPRequestDataProvider& provider);
    void stageProcessChangeLists();
    void conflictCopiesAnswer(const SOAPRequestDataProvider& provider);
    // The map an object would go out with now, and the service's copies this pass fetched: what
    // the conflict's settling compares.
    EditsSinceHandout::MapNow mapsNow();
    EditsSinceHandout::Copies copiesFetched();
    // Whether a later change of another member awaits the person's choice (see ResentAdditions).
    bool laterChangeToChoose();
    // Whether an object this member changed was found gone on the service (see DeletionsMet).
    bool deletionToMeet();
    void stageAskConflicts();
    void conflictChoice(int choice);
    void dropSettledClientRows();
    void stageBeginServerChanges();
    void serverListAnswer(const SOAPRequestDataProvider& provider);
    // What each save of the service's changes does with the objects changed here, read in that
    // save: one edited since the rows were handed out, whose row the run does not send, takes the
    // service's copy this pass fetched with that edit on top; one deleted since meets the
    // service's copy in the question.
    ServerChangesReceiver::OverLocalChanges overEdits();
    void stageEndServerChanges();
    void stageLocalChangesDictionaries();
    void stageLocalChangesRecordsAndRemovals();
    void dictionariesSent(const SOAPRequestDataProvider& provider);
    void recordsSent(const SOAPRequestDataProvider& provider);
    void uploadAnswer(const SOAPRequestDataProvider& provider, void (SyncRun::*whenDone)());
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
    // A read or save of the run's store failed: the run goes on where nothing depends on it, and
    // ends as failed with the reason (the first such failure's).
    void noteStoreFailure(const StoreError& error);
    // The same, ending the run now: going on would send what was not recorded, or take the
    // service's copies of what this device sent for new objects.
    void endOnStoreFailure(const StoreError& error);
    // The change-log rows read (and handed out); none when that failed and the run has ended.
    std::optional<QVariantList> changeLogRows(const StoreResult<std::optional<QVariantList>>& rows);
    // The per-user "errorText", "date" and "CommonChanges" after a run that ended so.
    void storeRunOutcome(bool success);
    // The reload asked for, given up when the store could not be emptied for it.
    void refuseReload(std::shared_ptr<SyncBaseDelegate> delegate);

    // --- SyncRunLogin.cpp: login and the first full load ---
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
        // What the run wrote that the screens show, announced when it ends.
        StoreEvents::Changes changed;
        // An upload of this run reached the service (or earlier unanswered additions are settled
        // or sent again): its rows stay in progress when the run fails; otherwise they go back to
        // pending.
        bool uploadStarted = false;
        // A server list or the deletions of this receive pass could not be written: the revision
        // stays, so those changes are fetched again.
        bool serverChangesNotApplied = false;
        QString receivedRevision;
        QString loginPassword;
        // Its salted hash for the store, made while the first load's lists are on their way.
        QString loginPasswordHash;
        std::optional<RequestError> error;
        // The first read or save of the run's store that failed.
        std::optional<StoreError> storeFailure;
        // The change-log rows handed out for this run's conflict check.
        QVariantList handedOutRows;
        ChangeList changeList;
        // The conflicts of this run's check whose local change went out unanswered.
        UnansweredChanges unansweredChanges;
        // The objects' maps as the rows were handed out, and which rows this run still sends.
        EditsSinceHandout editsSince;
        ChangeSummary summary;
    };

    // One step of a run: in `state`, the answer to a request of kind `expects` (none: any answer
    // of that state) goes to `handle`, after the progress bar moves to `progress` (none: it stays).
    struct RunStep {
        std::optional<State> state; // none: an answer of that kind in any state no step claims
        std::optional<qint32> expects;
        void (SyncRun::*handle)(const SOAPRequestDataProvider&);
        std::optional<RunProgress> progress;
    };
    // The steps in the order a run takes them; the first that matches an answer handles it.
    static const std::array<RunStep, 14> runSteps_;
    static const RunStep* stepFor(State state, qint32 requestKind);
    // A failed request in these states leaves the saved balances marked as not corrected.
    static bool failureUncorrectsBalance(State state);

    // The engine's face and what of it the run uses.
    SyncBase& engine_;
    SyncRunFlag& runFlag_;
    SyncCredentials& credentials_;
    DispatchQueue* const dbqueue_;
    CoreDataManage* const dbManager_; // on the engine's queue only

    // On the engine's queue.
    RunState state_;
    // Ids of the records deleted by a transfer or exchange, kept for the engine's life.
    QSet<qint32> deletedPairRecordIds_;
    RequestsPool providersPool_;
    // The fetches of the current receive pass only, so a second pass writes its own answers.
    RequestsPool receivePool_;
    std::unique_ptr<SmsSynchronization> smsSynchronization_;
    std::unique_ptr<ServerChangesReceiver> receiver_;
    std::unique_ptr<LocalChangesSender> sender_;
    std::unique_ptr<PlaceIconRequests> placeIcons_;
    // The store to itself from a run's or login's start to its end.
    std::unique_ptr<RunClaim> claim_;
    // Set before the first run, read on the engine's queue; none: the shared front.
    SyncCDFacade* placeLists_ = nullptr;

    // Shared between threads.
    std::atomic<qint64> soapErrorCode_{0};
    std::atomic<float> currentStage_{0.0f};
    mutable std::mutex delegateMutex_;
    std::shared_ptr<SyncBaseDelegate> delegate_;

    // Main thread only.
    std::optional<RequestError> reportedError_;
    std::shared_ptr<SyncStatusDisplay> statusDisplay_;
    std::shared_ptr<SyncShellActions> shellActions_;
    std::unique_ptr<WaitIndicatorAlert> waitAlert_;
    // Grey: red, green and blue 49/255, opaque.
    static constexpr quint32 colorLabelDisplayStatus_ = 0xff313131;
};
