// A synchronisation run: a chain of stages on the engine's queue. Each stage either finishes
// at once and calls the next, or starts requests and returns; when a request ends, the reply
// dispatcher (didFinishDataProviding) finds the step of the run's table that expects the answer
// in the current state and continues the chain there. The order: settle the
// additions an earlier run sent without an answer against what the service added since (they
// may be there already), send again those it does not hold, hand every other unanswered change
// back to the conflict check, compare revisions, fetch the server's change list, settle
// conflicts (the user chooses, on the main thread, without the engine waiting), fetch and
// write the server's changes and deletions, store the new revision (only when every change was
// written; otherwise the run goes on and they are fetched again), send places, currencies and
// purchases, then records and deletions, have pending texts parsed, check the final revision
// (another pass when it moved), compare balances, and record the outcome.
#include "sync/engine/SyncBase.h"

#include "foundation/AlertHelper.h"
#include "foundation/NotificationNames.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "foundation/WaitIndicatorAlert.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "sync/engine/LocalChangesSender.h"
#include "sync/protocol/ParseTextDataProvider.h"
#include "sync/engine/PlaceIconRequests.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncCDFacade.h"
#include "sync/engine/SyncShellActions.h"
#include "sync/engine/SyncErrorReporter.h"
#include "sync/engine/UnansweredAdditions.h"
#include "sync/protocol/SyncLog.h"

#include <algorithm>

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;

enum ConflictChoice { cancelRun, serverWins, localWins };

QVariantList valuesOrEmpty(const StoreResult<std::optional<QVariantList>>& rows)
{
    if (!rows) {
        qCWarning(lwSync) << "change log not read:" << rows.error().message;
        return {};
    }
    return rows.value().value_or(QVariantList());
}

// A manual start or a reload refused while a run is active.
void alertRunAlreadyActive()
{
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
        Localized(QStringLiteral("Синхронизация")), Localized(QStringLiteral("Уже запущена синхронизация!")),
        Localized(QStringLiteral("OK")), {});
}

} // namespace

void SyncBase::executeSynchronizationStartStateForDelegate(bool manual, qint32 startState,
                                                           std::shared_ptr<SyncBaseDelegate> delegate)
{
    if (userIsDemo())
        return;
    if (userID() == placeholderUserId) {
        executeLoginPasswordForDelegate(userLogin(), userPassword(),
                                        shellActions_ ? std::shared_ptr<SyncBaseDelegate>(shellActions_,
                                                                                          shellActions_->loginDelegate())
                                                      : nullptr);
        return;
    }
    if (!signSyncOn()) {
        if (manual)
            alertRunAlreadyActive();
        return;
    }
    if (!checkNetworkPresence())
        return;
    runFlag_.setManualSynchronization(manual);
    postToScreens(NotificationNames::startSync);
    indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Connection"));
    setDelegate(std::move(delegate));
    dbqueue_->async([this, manual, startState] {
        beginRun(startState, manual);
        stageWayToContinue();
    });
}

void SyncBase::beginRun(qint32 startState, bool manual)
{
    run_ = RunState();
    run_.syncBaseState = static_cast<State>(startState);
    run_.manualSynchronizationParameter = manual;
    providersPool_.clearSequence();
    receivePool_.clearSequence();
    setProgress(1);
}

void SyncBase::stageWayToContinue()
{
    smsSynchronization_->setWasSynchronized(false);
    ChangeLogUpload log(*dbManager_);
    if (auto rows = log.changeListCurrentUser(); rows && rows.value()) {
        for (const ChangeListCD& row : *rows.value()) {
            const QString id = QString::number(row.objectId.value_or(0));
            // Kept for the engine's life: each id once, however many runs see its row.
            if (row.actionId == ChangeListCD::remove &&
                (row.typeChanged == QLatin1String("move") || row.typeChanged == QLatin1String("change")) &&
                !strChangeIdDel_.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(id))
                strChangeIdDel_ += QLatin1Char(' ') + id;
        }
    }
    // Additions sent without an answer may be on the service already: compare them with what
    // it holds before anything is sent again.
    if (auto sent = log.sentAdditions(); sent && !sent.value().empty()) {
        stageFetchServerAdditions();
        return;
    }
    stageResendOrReceive();
}

void SyncBase::stageFetchServerAdditions()
{
    indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving server changes"));
    run_.syncBaseState = settlingAdditions;
    run_.uploadStarted = true; // the rows in progress went out in an earlier run: they stay so
    auto stored = dbManager_->currentRevision();
    const QString currentRevision = stored ? stored.value() : QString();
    startRequest([&](SOAPRequestDataProvider& p) { p.requestGetChangeList(currentRevision); });
}

void SyncBase::settlingAnswer(const SOAPRequestDataProvider& provider)
{
    if (provider.currentRequestKind() == Kind::GetChangeList) {
        run_.changeList.setServerChanges(provider.parsedData().toList());
        receivePool_.clearSequence();
        if (receiver_->launchReceivingServerChanges(run_.changeList, receivePool_))
            return;
    } else if (!receivePool_.successfulFinish()) {
        return;
    }
    const auto added = [this](const QString& kind) {
        return ServerChangesReceiver::addedObjects(receivePool_, run_.changeList, kind);
    };
    if (auto settled = UnansweredAdditions(*dbManager_).settle(added); !settled) {
        qCWarning(lwSync) << "unanswered additions not settled:" << settled.error().message;
        finishSynchronization(false);
        return;
    }
    stageResendOrReceive();
}

void SyncBase::stageResendOrReceive()
{
    // A change or deletion an earlier run sent without hearing the answer may be on the service
    // already, and another member may have changed the object since: it meets the same conflict
    // check as any other change instead of going out again unchecked.
    ChangeLogUpload log(*dbManager_);
    if (auto returned = log.returnChangeListToPending(); !returned) {
        qCWarning(lwSync) << "unanswered changes not handed back:" << returned.error().message;
        finishSynchronization(false);
        return;
    }
    const QVariantList additions = valuesOrEmpty(log.notFixedChangeList());
    if (additions.isEmpty()) {
        indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving server changes"));
        stageGetServerRevision();
        return;
    }
    // What stays in progress are additions the service does not hold, as far as the settling
    // could tell. No conflict can concern them, and they go out before the service's changes come
    // in: a copy the settling could not recognise (another member changed it) is then answered
    // as this addition instead of arriving as a second object.
    run_.changeList.setClientChanges(additions);
    run_.flagDataIsSent = true;
    run_.incompleteLocalChangesSending = true;
    run_.uploadStarted = true;
    runFlag_.setManualSynchronization(run_.manualSynchronizationParameter);
    stageLocalChangesDictionaries();
}

void SyncBase::stageGetServerRevision()
{
    setProgress(RunProgress{3, 12});
    run_.syncBaseState = revisionCheck;
    run_.incompleteLocalChangesSending = false;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncBase::revisionAnswer(const SOAPRequestDataProvider& provider)
{
    run_.receivedRevision = provider.parsedData().toString();
    stageCompareRevisions();
}

void SyncBase::stageCompareRevisions()
{
    runFlag_.setManualSynchronization(run_.manualSynchronizationParameter);
    auto stored = dbManager_->currentRevision();
    const QString currentRevision = stored ? stored.value() : QString();
    if (run_.receivedRevision == currentRevision) {
        run_.changeList.setServerChanges({});
        run_.changeList.setClientChanges(valuesOrEmpty(ChangeLogUpload(*dbManager_).getChangeList()));
        stageLocalChangesDictionaries();
        return;
    }
    if (run_.syncBaseState != finalRevision)
        indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving data"));
    run_.syncBaseState = revisionCheck;
    startRequest([&](SOAPRequestDataProvider& p) { p.requestGetChangeList(currentRevision); });
}

void SyncBase::changeListAnswer(const SOAPRequestDataProvider& provider)
{
    run_.changeList.setServerChanges(provider.parsedData().toList());
    stageProcessChangeLists();
}

void SyncBase::stageProcessChangeLists()
{
    run_.handedOutRows = valuesOrEmpty(ChangeLogUpload(*dbManager_).getChangeList());
    run_.changeList.setClientChanges(run_.handedOutRows);
    run_.changeList.calculateConflicts();
    if (!run_.changeList.conflicts_detected()) {
        dropSettledClientRows();
        stageBeginServerChanges();
        return;
    }
    // The engine does not wait for the answer: each button hands the run back to its queue.
    const auto choose = [this](ConflictChoice choice) {
        return [this, choice](const QStringList&) { dbqueue_->async([this, choice] { conflictChoice(choice); }); };
    };
    AlertRequest alert;
    alert.title = Localized(QStringLiteral("Конфликт синхронизации"));
    alert.message = Localized(QStringLiteral("Данные на сервере отличаются от текущих данных приложения. Какую "
                                             "информацию желаете использовать в дальнейшем?"));
    alert.buttons = {{Localized(QStringLiteral("Cancel")), choose(cancelRun)},
                     {Localized(QStringLiteral("С сервера")), choose(serverWins)},
                     {Localized(QStringLiteral("Локальную")), choose(localWins)}};
    AlertHelper::present(std::move(alert));
}

void SyncBase::conflictChoice(int choice)
{
    if (choice == cancelRun) {
        finishSynchronization(false);
        return;
    }
    if (choice == serverWins)
        run_.changeList.resolveConflictsToServerData();
    else
        run_.changeList.resolveConflictsToClientData();
    dropSettledClientRows();
    stageBeginServerChanges();
}

// A row handed out for this run whose change no longer takes part (the server side won its
// conflict, or both sides deleted the object) is dropped, so it is never sent later.
void SyncBase::dropSettledClientRows()
{
    ChangeLogUpload log(*dbManager_);
    const QStringList kinds = ChangeList::kinds();
    for (const QVariant& item : run_.handedOutRows) {
        const QVariantMap row = item.toMap();
        const int type = row.value(QStringLiteral("object_type_id")).toInt();
        if (type < 1 || type > kinds.size())
            continue;
        const QString kind = kinds.at(type - 1);
        const QString id = row.value(QStringLiteral("object_id")).toString();
        bool stillSent = false;
        for (const char* list : {"add", "upd", "del"})
            stillSent = stillSent || run_.changeList.ids(ChangeList::clientMode, kind, QLatin1String(list)).contains(id);
        if (!stillSent) {
            if (auto dropped = log.changeListFixIdentStr(id, type); !dropped)
                qCWarning(lwSync) << "settled change-log row not dropped:" << dropped.error().message;
        }
    }
}

void SyncBase::stageBeginServerChanges()
{
    receivePool_.clearSequence();
    run_.serverChangesNotApplied = false;
    if (!receiver_->launchReceivingServerChanges(run_.changeList, receivePool_)) {
        stageEndServerChanges();
        return;
    }
    run_.syncBaseState = receiving;
}

void SyncBase::serverListAnswer(const SOAPRequestDataProvider&)
{
    if (!receivePool_.successfulFinish())
        return;
    // A list that could not be written does not stop the others, the deletions or the upload.
    if (!receiver_->saveDataToBase(receivePool_))
        run_.serverChangesNotApplied = true;
    run_.flagDataIsLoaded = true;
    stageEndServerChanges();
}

void SyncBase::stageEndServerChanges()
{
    run_.summary.getCommonChanges(run_.changeList, *dbManager_, strChangeIdDel_);
    bool deletedAny = false;
    if (!receiver_->deleteServerChangeListObjects(run_.changeList, &deletedAny))
        run_.serverChangesNotApplied = true;
    run_.flagDataIsLoaded = run_.flagDataIsLoaded || deletedAny;
    // The revision moves only when every change of the pass was applied; otherwise the same
    // changes are fetched again.
    if (!run_.serverChangesNotApplied && !dbManager_->setRevision(run_.receivedRevision)) {
        finishSynchronization(false);
        return;
    }
    SmsSynchronizationSettings::shared().reload();
    stageLocalChangesDictionaries();
}

void SyncBase::stageLocalChangesDictionaries()
{
    setProgress(RunProgress{6, 11});
    sender_->prepareToSendLocalDictionaries(run_.changeList, providersPool_);
    if (!providersPool_.startNextProvider()) {
        stageLocalChangesRecordsAndRemovals();
        return;
    }
    indicateSyncTitleMessage(QStringLiteral("Sync"), QStringLiteral("Submitting changes to the server"));
    run_.syncBaseState = sendingDictionaries;
    run_.incompleteLocalChangesSending = true;
    run_.uploadStarted = true;
}

void SyncBase::stageLocalChangesRecordsAndRemovals()
{
    setProgress(RunProgress{7, 12});
    sender_->prepareToSendLocalRecordsAndRemovals(run_.changeList, providersPool_);
    if (providersPool_.startNextProvider()) {
        indicateSyncTitleMessage(QStringLiteral("Sync"), QStringLiteral("Submitting changes to the server"));
        run_.syncBaseState = sendingRecords;
        run_.uploadStarted = true;
        return;
    }
    if (run_.incompleteLocalChangesSending) {
        stageLatest();
        return;
    }
    if (!stageParseTextData())
        stageGetBalance(); // nothing was sent: no final revision
}

void SyncBase::dictionariesSent(const SOAPRequestDataProvider& provider)
{
    uploadAnswer(provider, &SyncBase::stageLocalChangesRecordsAndRemovals);
}

void SyncBase::recordsSent(const SOAPRequestDataProvider& provider)
{
    uploadAnswer(provider, &SyncBase::stageLatest);
}

void SyncBase::uploadAnswer(const DataProvider& provider, void (SyncBase::*whenDone)())
{
    bool applied = false;
    if (auto fixed = sender_->fixingServerChanges(provider, &applied); !fixed)
        qCWarning(lwSync).noquote()
            << QStringLiteral("exception_name:%1 info:%2").arg(fixed.error().code).arg(fixed.error().message);
    run_.flagDataIsSent = run_.flagDataIsSent || applied;
    if (!providersPool_.startNextProvider())
        (this->*whenDone)();
}

void SyncBase::stageLatest()
{
    if (!stageParseTextData())
        stagePostSmsSynchronization();
}

bool SyncBase::stageParseTextData()
{
    auto texts = smsSynchronization_->textsToParse(SmsSynchronizationSettings::shared().remoteSynchronizationEnabled());
    if (!texts || !texts.value() || texts.value()->isEmpty())
        return false;
    auto provider = std::make_shared<ParseTextDataProvider>(this, dbqueue_.get());
    provider->requestParseTextData(*texts.value());
    run_.syncBaseState = parsingTexts;
    providersPool_.addDataProvider(std::move(provider));
    providersPool_.startNextProvider();
    return true;
}

void SyncBase::stageSmsSynchronization(const SOAPRequestDataProvider& parse)
{
    if (auto processed = smsSynchronization_->processParseTextDataReturn(parse.parsedData().toList()); !processed)
        qCWarning(lwSync) << "parse answer not applied:" << processed.error().message;
    else // the answered items changed state, with or without records: the SMS history shows them
        run_.flagDataIsLoaded = true;
    stagePostSmsSynchronization();
}

void SyncBase::stagePostSmsSynchronization()
{
    stageGetFinalServerRevision();
}

void SyncBase::stageGetFinalServerRevision()
{
    run_.syncBaseState = finalRevision;
    run_.incompleteLocalChangesSending = false;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncBase::stageGetBalance()
{
    setProgress(13);
    if (!run_.manualSynchronizationParameter && !dbManager_->isCurrentUserRestricted()) {
        finishSynchronization(true);
        return;
    }
    run_.syncBaseState = fetchingBalances;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetBalance(); });
}

void SyncBase::stageBalanceChecking(const SOAPRequestDataProvider& balance)
{
    bool result = false;
    BalanceRecount balances(*dbManager_);
    if (dbManager_->isCurrentUserRestricted()) {
        result = bool(balances.setExternalBalance(balance.parsedData().toList()));
    } else {
        // A recount that fails leaves the saved balances as they were: the comparison judges those.
        if (auto recounted = balances.calculateBalance(); !recounted)
            qCWarning(lwSync) << "balances not recounted for the check:" << recounted.error().message;
        auto checked = balances.checkBalance(balance.parsedData().toList());
        result = checked && checked.value();
        if (!result) {
            AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
                Localized(QStringLiteral("Error while comparing balances with server")),
                Localized(QStringLiteral("There was an error while comparing balances with server.\nNow trying to "
                                         "send a report to developers.\n\nNow balances on device do not match with "
                                         "balances on server. You can run full resynchronization from the "
                                         "synchronization menu.")),
                Localized(QStringLiteral("OK")), {});
        }
    }
    if (auto marked = balances.setBalanceCorrected(result); !marked)
        qCWarning(lwSync) << "balance check not recorded:" << marked.error().message;
    finishSynchronization(result);
}

// The steps, in the order a run takes them. Within a state the steps that expect a kind come
// before the one that takes any answer; the last step writes the place lists the service answers
// outside a receive pass.
constexpr std::array<SyncBase::RunStep, 13> SyncBase::runSteps_{{
    {revisionCheck, Kind::GetUserIdByLogin, &SyncBase::loginAnswer, std::nullopt},
    {firstFullLoad, Kind::GetCurrentRevision, &SyncBase::launchInitBase, std::nullopt},
    {firstFullLoad, std::nullopt, &SyncBase::firstLoadAnswered, std::nullopt},
    {settlingAdditions, std::nullopt, &SyncBase::settlingAnswer, std::nullopt},
    {revisionCheck, Kind::GetCurrentRevision, &SyncBase::revisionAnswer, RunProgress{4, 9}},
    {revisionCheck, Kind::GetChangeList, &SyncBase::changeListAnswer, RunProgress{5, 10}},
    {receiving, std::nullopt, &SyncBase::serverListAnswer, std::nullopt},
    {sendingDictionaries, std::nullopt, &SyncBase::dictionariesSent, std::nullopt},
    {sendingRecords, std::nullopt, &SyncBase::recordsSent, RunProgress{8, 8}},
    {parsingTexts, std::nullopt, &SyncBase::stageSmsSynchronization, std::nullopt},
    {finalRevision, Kind::GetCurrentRevision, &SyncBase::revisionAnswer, RunProgress{4, 9}},
    {fetchingBalances, Kind::GetBalance, &SyncBase::stageBalanceChecking, RunProgress{14, 14}},
    {std::nullopt, Kind::GetPlaceList, &SyncBase::placeListAnswer, std::nullopt},
}};

namespace {

// A step that an earlier one always takes first would never run: its answers would go astray.
template <typename Steps>
constexpr bool everyStepReachable(const Steps& steps)
{
    for (std::size_t later = 0; later < steps.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const bool stateCovered = !steps[earlier].state || steps[earlier].state == steps[later].state;
            const bool kindCovered = !steps[earlier].expects || steps[earlier].expects == steps[later].expects;
            if (stateCovered && kindCovered)
                return false;
        }
    }
    return true;
}

} // namespace

const SyncBase::RunStep* SyncBase::stepFor(State state, qint32 requestKind)
{
    static_assert(everyStepReachable(runSteps_));
    const auto step = std::find_if(runSteps_.begin(), runSteps_.end(), [&](const RunStep& candidate) {
        return (!candidate.state || *candidate.state == state) &&
               (!candidate.expects || *candidate.expects == requestKind);
    });
    return step == runSteps_.end() ? nullptr : &*step;
}

bool SyncBase::failureUncorrectsBalance(State state)
{
    // While server changes are written, local ones sent or the balances fetched, the saved
    // balances cannot be trusted until the next comparison.
    switch (state) {
    case receiving:
    case sendingDictionaries:
    case sendingRecords:
    case fetchingBalances:
        return true;
    default:
        return false;
    }
}

void SyncBase::didFinishDataProviding(DataProvider* provider)
{
    if (!provider || !isSyncProcess())
        return;
    if (!provider->success()) {
        requestFailed(*provider);
        return;
    }
    // Every request of a run is a request of the service.
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(provider);
    if (!soap)
        return;
    const RunStep* step = stepFor(run_.syncBaseState, soap->currentRequestKind());
    if (!step)
        return;
    if (step->progress)
        setProgress(*step->progress);
    (this->*step->handle)(*soap);
}

void SyncBase::placeListAnswer(const SOAPRequestDataProvider& provider)
{
    placeLists().setOrUpdatePlaceList({{QStringLiteral("data"), provider.parsedData()}});
}

void SyncBase::requestFailed(DataProvider& provider)
{
    providersPool_.dataProvidersStopConnection();
    receivePool_.dataProvidersStopConnection();
    run_.error = provider.error();
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(&provider);
    const qint64 code = soap ? soap->SOAPErrorCode() : 0;
    userSOAPErrorCode_ = code;
    qCDebug(lwSync).noquote() << "request failed, kind" << (soap ? soap->currentRequestKind() : 0) << "state"
                              << run_.syncBaseState << "code" << (run_.error ? run_.error->code : 0)
                              << (run_.error ? run_.error->localizedDescription : QString());
    if (failureUncorrectsBalance(run_.syncBaseState)) {
        // The run ends in failure below whether or not the mark could be written.
        if (auto marked = BalanceRecount(*dbManager_).setBalanceCorrected(false); !marked)
            qCWarning(lwSync) << "balances not marked as unchecked:" << marked.error().message;
    }
    const SyncFailureHandling handling =
        SyncErrorReporter::handlingFor(code, run_.error, isManualSynchronization() || isLogining());
    if (handling.dismissWaitAlert)
        MainQueue::async(mainContext_.get(), [this] { waitAlert_->dismiss(); });
    userStateSetValueForKey(UserStateKeys::errorText, handling.errorText);
    if (handling.sendReport && run_.error)
        SyncErrorReporter::sendErrorMailFromProvider(*run_.error, soap ? soap->resultNodeName() : QString(), userLogin());
    if (handling.alert == SyncFailureHandling::Alert::wrongLogin) {
        auto target = delegate();
        const bool manual = isManualSynchronization();
        MainQueue::async(mainContext_.get(), [this, target, manual] {
            if (target && target->handlesWrongLogin())
                target->alertWrongLogin();
            else if (manual && shellActions_)
                shellActions_->alertWrongLogin();
        });
    } else if (handling.alert == SyncFailureHandling::Alert::serverError) {
        MainQueue::async(mainContext_.get(), [this, text = handling.alertText] {
            if (shellActions_)
                shellActions_->alertServerError(text);
        });
    }
    if (soap && soap->currentRequestKind() == Kind::ParseTextData)
        stagePostSmsSynchronization();
    else
        finishSynchronization(false);
}

void SyncBase::storeRunOutcome(bool success)
{
    const QDateTime now = Clock::shared().now();
    const bool failed = run_.error.has_value();
    const std::optional<QVariantMap> summary = run_.summary.summary();
    UserStateDictionary::update(userIdentString(), [&](QVariantMap& state) {
        if (!failed)
            state.remove(UserStateKeys::errorText);
        // "Updated" says when the data last were: a run that failed or was cancelled did not.
        if (success)
            state.insert(UserStateKeys::date, now);
        if (summary) {
            QVariantMap changes = *summary;
            changes.insert(UserStateKeys::date, now);
            state.insert(UserStateKeys::commonChanges, changes);
        }
    });
    run_.summary.reset();
}

void SyncBase::finishSynchronization(bool success)
{
    // Rows handed out for a run that never sent them take part in the next conflict check.
    if (!success && !run_.uploadStarted) {
        if (auto returned = ChangeLogUpload(*dbManager_).returnChangeListToPending(); !returned)
            qCWarning(lwSync) << "change log not returned to pending:" << returned.error().message;
    }
    storeRunOutcome(success);
    if (run_.flagDataIsLoaded || run_.flagDataIsSent)
        postToScreens(NotificationNames::syncFinished);
    callDelegate(success);
    MainQueue::async(mainContext_.get(), [this] { waitAlert_->dismiss(); });
    setProgress(15);
    // The answers are not needed any more; large first loads should not stay in memory.
    providersPool_.clearSequence();
    receivePool_.clearSequence();
    signSyncOff();
    postToScreens(NotificationNames::lastSync);
    if (auto icons = placeIcons_->checkPlacesForIconsPresenceInQueue(dbqueue_.get()); !icons)
        qCWarning(lwSync) << "icons not checked:" << icons.error().message;
}

void SyncBase::executeReloadCurrentUserData(std::shared_ptr<SyncBaseDelegate> delegate)
{
    // The flag is taken before anything is cleared: a run would otherwise write between stages.
    if (!signSyncOn()) {
        alertRunAlreadyActive();
        return;
    }
    runFlag_.setManualSynchronization(true);
    indicateSyncTitleMessage(QStringLiteral("Database operation"), QStringLiteral("Local data clearing"));
    waitAlert_->alertShow();
    dbqueue_->async([this, delegate = std::move(delegate)] {
        if (auto cleared = dbManager_->clearCurrentUserData(); !cleared) {
            dbManager_->rollback();
            qCWarning(lwSync) << "user data not cleared:" << cleared.error().message;
            refuseReload(delegate);
            return;
        }
        refreshUserCache();
        MainQueue::async(mainContext_.get(), [this, delegate] { beginLogin(userLogin(), userPassword(), delegate); });
    });
}

// A reload loads the service's data over a store emptied first; one that could not be emptied is
// not reloaded (the old data stays as it was) and the person who asked is told.
void SyncBase::refuseReload(std::shared_ptr<SyncBaseDelegate> delegate)
{
    signSyncOff();
    MainQueue::async(mainContext_.get(), [this, delegate] {
        waitAlert_->dismiss();
        AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
            Localized(QStringLiteral("Синхронизация")), Localized(QStringLiteral("Local data not cleared")),
            QStringLiteral("OK"), {});
        if (delegate)
            delegate->syncBaseDidExecute(*this, false);
    });
}
