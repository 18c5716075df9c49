// A synchronisation run: a chain of stages on the engine's queue. Each stage either finishes
// at once and calls the next, or starts requests and returns; when a request ends, the reply
// dispatcher (didFinishDataProviding) finds the step of the run's table that expects the answer
// in the current state and continues the chain there. The order: settle the additions an
// earlier run sent without an answer against what the service added since (they may be there
// already), send again those it does not hold (one the service answers with the id of an object
// the settling read keeps the later change of another member that object held), hand every
// other unanswered change back to the conflict check, compare revisions, fetch the server's
// change list (with the deletions of objects an update found gone on the service), settle
// conflicts (one of a change sent unanswered whose copy on the service is what was sent is no
// conflict; for the others the user chooses, on the main thread, without the engine waiting),
// fetch and write the server's changes and deletions, store the new revision with the objects
// kept over a deletion there made additions (only when every change was written; otherwise the
// run goes on and they are fetched again), send places, currencies and purchases, then records
// and deletions, have pending texts parsed, check the final revision (another pass when it
// moved), compare balances, and record the outcome.
#include "sync/engine/SyncRun.h"

#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "foundation/WaitIndicatorAlert.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/NamedLock.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/StoreEvents.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"
#include "sync/engine/DeletionsMet.h"
#include "sync/engine/LocalChangesSender.h"
#include "sync/engine/PlaceIconRequests.h"
#include "sync/engine/ResentAdditions.h"
#include "sync/engine/RunChanges.h"
#include "sync/engine/RunClaim.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncCDFacade.h"
#include "sync/engine/SyncErrorReporter.h"
#include "sync/engine/SyncShellActions.h"
#include "sync/engine/UnansweredAdditions.h"
#include "sync/protocol/ParseTextDataProvider.h"
#include "sync/protocol/SyncLog.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Every array of a side's kinds: what a sent change may have changed here.
const QStringList allArrays{QStringLiteral("add"), QStringLiteral("upd"), QStringLiteral("del")};

using Kind = SOAPRequestDataProvider::RequestKind;

enum ConflictChoice { cancelRun, serverWins, localWins };

} // namespace

void SyncRun::start(bool manual, qint32 startState, std::shared_ptr<SyncBaseDelegate> delegate)
{
    if (!checkNetworkPresence())
        return;
    runFlag_.setManualSynchronization(manual);
    StoreEvents::shared().announceStartSync();
    indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Connection"));
    setDelegate(std::move(delegate));
    dbqueue_->async([this, manual, startState] {
        if (beginRun(startState, manual))
            stageWayToContinue();
    });
}

bool SyncRun::beginRun(qint32 startState, bool manual)
{
    state_ = RunState();
    state_.syncBaseState = static_cast<State>(startState);
    state_.manualSynchronizationParameter = manual;
    providersPool_.clearSequence();
    receivePool_.clearSequence();
    // A store that cannot be opened fails the run at its first read, with nothing to hand out.
    if (dbManager_->open()) {
        claim_ = std::make_unique<RunClaim>(dbManager_->connection()->path());
        if (!claim_->held()) {
            const std::optional<StoreError> failure = claim_->failure();
            claim_.reset();
            if (failure)
                endOnUnclaimableStore(*failure);
            else
                refuseClaimedStore(manual);
            return false;
        }
    }
    setProgress(1);
    return true;
}

void SyncRun::refuseClaimedStore(bool manual)
{
    qCWarning(lwSync) << "another engine runs on this store: run not started";
    callDelegate(false);
    MainQueue::async(this, [this, manual] {
        waitAlert_->dismiss();
        if (manual)
            alertRunAlreadyActive();
    });
    engine_.signSyncOff();
    StoreEvents::shared().announceLastSync();
}

void SyncRun::endOnUnclaimableStore(const StoreError& failure)
{
    qCWarning(lwSync) << "store not claimed: run not started:" << failure.message;
    CoreDataManage::showError(failure);
    endOnStoreFailure(failure);
}

void SyncRun::stageWayToContinue()
{
    smsSynchronization_->setWasSynchronized(false);
    ChangeLogUpload log(*dbManager_);
    if (auto rows = log.changeListCurrentUser(); rows && rows.value()) {
        for (const ChangeListCD& row : *rows.value()) {
            // Kept for the engine's life, however many runs see the row.
            if (row.actionId == ChangeListCD::remove &&
                (row.typeChanged == QLatin1String("move") || row.typeChanged == QLatin1String("change")))
                deletedPairRecordIds_.insert(row.objectId.value_or(0));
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

void SyncRun::stageFetchServerAdditions()
{
    indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving server changes"));
    state_.syncBaseState = settlingAdditions;
    state_.uploadStarted = true; // the rows in progress went out in an earlier run: they stay so
    auto stored = dbManager_->currentRevision();
    const QString currentRevision = stored ? stored.value() : QString();
    startRequest([&](SOAPRequestDataProvider& p) { p.requestGetChangeList(currentRevision); });
}

void SyncRun::settlingAnswer(const SOAPRequestDataProvider& provider)
{
    if (provider.currentRequestKind() == Kind::GetChangeList) {
        state_.changeList.setServerChanges(provider.parsedData().toList());
        receivePool_.clearSequence();
        if (receiver_->launchReceivingServerChanges(state_.changeList, receivePool_))
            return;
    } else if (!receivePool_.successfulFinish()) {
        return;
    }
    auto settled = UnansweredAdditions(*dbManager_).settle([this](const QString& kind) {
        return ServerChangesReceiver::addedObjects(receivePool_, state_.changeList, kind);
    });
    if (!settled) {
        qCWarning(lwSync) << "unanswered additions not settled:" << settled.error().message;
        endOnStoreFailure(settled.error());
        return;
    }
    stageResendOrReceive();
}

void SyncRun::stageResendOrReceive()
{
    // A change or deletion an earlier run sent without hearing the answer may be on the service
    // already, and another member may have changed the object since: it meets the same conflict
    // check as any other change instead of going out again unchecked.
    ChangeLogUpload log(*dbManager_);
    if (auto returned = log.returnChangeListToPending(); !returned) {
        qCWarning(lwSync) << "unanswered changes not handed back:" << returned.error().message;
        endOnStoreFailure(returned.error());
        return;
    }
    const std::optional<QVariantList> additions = changeLogRows(log.notFixedChangeList());
    if (!additions)
        return;
    if (additions->isEmpty()) {
        indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving server changes"));
        stageGetServerRevision();
        return;
    }
    // What stays in progress are additions the service does not hold, as far as the settling
    // could tell. No conflict can concern them, and they go out before the service's changes come
    // in: a copy the settling could not recognise (another member changed it) is then answered
    // as this addition instead of arriving as a second object.
    state_.changeList.setClientChanges(*additions);
    state_.changed |= screenChangesOf(state_.changeList, ChangeList::clientMode, allArrays);
    state_.incompleteLocalChangesSending = true;
    state_.uploadStarted = true;
    runFlag_.setManualSynchronization(state_.manualSynchronizationParameter);
    stageLocalChangesDictionaries();
}

void SyncRun::stageGetServerRevision()
{
    setProgress(RunProgress{3, 12});
    state_.syncBaseState = revisionCheck;
    state_.incompleteLocalChangesSending = false;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncRun::revisionAnswer(const SOAPRequestDataProvider& provider)
{
    state_.receivedRevision = provider.parsedData().toString();
    stageCompareRevisions();
}

void SyncRun::stageCompareRevisions()
{
    runFlag_.setManualSynchronization(state_.manualSynchronizationParameter);
    auto stored = dbManager_->currentRevision();
    const QString currentRevision = stored ? stored.value() : QString();
    // A later change waiting for the person's choice, or an object gone on the service that this
    // member changed, is asked about before anything is sent.
    if (state_.receivedRevision == currentRevision && !laterChangeToChoose() && !deletionToMeet()) {
        const std::optional<QVariantList> handedOut = changeLogRows(ChangeLogUpload(*dbManager_).getChangeList());
        if (!handedOut)
            return;
        state_.changeList.setServerChanges({});
        state_.changeList.setClientChanges(*handedOut);
        stageLocalChangesDictionaries();
        return;
    }
    if (state_.syncBaseState != finalRevision)
        indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving data"));
    state_.syncBaseState = revisionCheck;
    startRequest([&](SOAPRequestDataProvider& p) { p.requestGetChangeList(currentRevision); });
}

void SyncRun::changeListAnswer(const SOAPRequestDataProvider& provider)
{
    // Objects an update found gone on the service meet the local change as deletions there.
    auto entries = DeletionsMet(*dbManager_).withDeletionsMet(provider.parsedData().toList());
    if (!entries) {
        qCWarning(lwSync) << "objects gone on the service not read:" << entries.error().message;
        endOnStoreFailure(entries.error());
        return;
    }
    state_.changeList.setServerChanges(entries.value());
    stageProcessChangeLists();
}

void SyncRun::stageProcessChangeLists()
{
    {
        // The screens' writes wait meanwhile: the maps kept are those of the rows handed out.
        NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
        const std::optional<QVariantList> handedOut = changeLogRows(ChangeLogUpload(*dbManager_).getChangeList());
        if (!handedOut)
            return;
        state_.handedOutRows = *handedOut;
        state_.changeList.setClientChanges(state_.handedOutRows);
        state_.changeList.calculateConflicts();
        state_.editsSince = EditsSinceHandout();
        state_.editsSince.handOut(state_.changeList, mapsNow());
    }
    receivePool_.clearSequence();
    ServerChangesReceiver::IdsByKind copies;
    if (state_.changeList.conflicts_detected()) {
        // Unread, the changes sent unanswered stay conflicts like any other: the person is asked.
        if (auto found = state_.unansweredChanges.find(*dbManager_, state_.changeList); !found)
            qCWarning(lwSync) << "unanswered changes not read:" << found.error().message;
        copies = state_.unansweredChanges.ids();
    }
    // A later change awaiting the choice whose object the service's changes name: the service's
    // side is its copy as it stands when the person answers.
    if (auto again = ResentAdditions(*dbManager_).changedAgain(state_.changeList); !again) {
        qCWarning(lwSync) << "later changes to choose not read:" << again.error().message;
    } else {
        for (auto kind = again.value().cbegin(); kind != again.value().cend(); ++kind) {
            copies[kind.key()] += kind.value();
            copies[kind.key()].removeDuplicates();
        }
    }
    if (receiver_->launchFetching(copies, receivePool_)) {
        state_.syncBaseState = checkingConflicts;
        return;
    }
    stageAskConflicts();
}

void SyncRun::conflictCopiesAnswer(const SOAPRequestDataProvider&)
{
    if (!receivePool_.successfulFinish())
        return;
    state_.unansweredChanges.settle(state_.changeList, copiesFetched(), mapsNow());
    state_.syncBaseState = revisionCheck;
    stageAskConflicts();
}

EditsSinceHandout::MapNow SyncRun::mapsNow()
{
    return [this](const QString& kind, const QString& id) { return sender_->changeMapText(kind, id); };
}

EditsSinceHandout::Copies SyncRun::copiesFetched()
{
    return [this](const QString& kind, const QStringList& ids) {
        return ServerChangesReceiver::fetchedObjects(receivePool_, kind, ids);
    };
}

bool SyncRun::deletionToMeet()
{
    auto gone = DeletionsMet(*dbManager_).awaitCheck();
    if (!gone)
        qCWarning(lwSync) << "objects gone on the service not read:" << gone.error().message;
    return !gone || gone.value(); // unread, the change list is read and the failure met there
}

bool SyncRun::laterChangeToChoose()
{
    auto contested = ResentAdditions(*dbManager_).contested();
    if (!contested)
        qCWarning(lwSync) << "later changes to choose not read:" << contested.error().message;
    return !contested || contested.value(); // unread, the person is asked rather than overwritten
}

void SyncRun::stageAskConflicts()
{
    if (!state_.changeList.conflicts_detected() && !laterChangeToChoose()) {
        dropSettledClientRows();
        stageBeginServerChanges();
        return;
    }
    // The engine does not wait for the answer: each button hands the run back to its queue.
    const auto choose = [this](ConflictChoice choice) {
        return [this, choice](const QStringList&) { dbqueue_->async([this, choice] { conflictChoice(choice); }); };
    };
    AlertRequest alert;
    alert.title = Localized(QStringLiteral("SyncConflictTitle"));
    alert.message = Localized(QStringLiteral("SyncConflictQuestion"));
    alert.buttons = {{Localized(QStringLiteral("Cancel")), choose(cancelRun), true},
                     {Localized(QStringLiteral("SyncConflictServerSide")), choose(serverWins)},
                     {Localized(QStringLiteral("SyncConflictLocalSide")), choose(localWins)}};
    AlertHelper::present(std::move(alert));
}

void SyncRun::conflictChoice(int choice)
{
    if (choice == cancelRun) {
        finishSynchronization(false);
        return;
    }
    state_.editsSince.answered(mapsNow());
    if (choice == serverWins)
        state_.changeList.resolveConflictsToServerData();
    else
        state_.changeList.resolveConflictsToClientData();
    {
        // Unwritten, the choice is asked for again at the next run.
        std::lock_guard editLock(globalEditLock());
        QHash<QPair<QString, QString>, QVariantMap> sides;
        const auto serviceSide = [&](const QString& kind, const QVariantMap& later, const QString& sent) {
            const QString id = later.value(QStringLiteral("id")).toString();
            const QList<QVariantMap> fetched = copiesFetched()(kind, {id});
            const std::optional<QVariantMap> side = state_.editsSince.serviceSide(
                kind, id, later, sent, fetched.isEmpty() ? std::nullopt : std::optional(fetched.constFirst()),
                mapsNow());
            if (side)
                sides.insert({kind, id}, *side);
            return side;
        };
        auto kept = ResentAdditions(*dbManager_).settleContested(choice == serverWins, serviceSide);
        if (!kept) {
            qCWarning(lwSync) << "later changes not written:" << kept.error().message;
            noteStoreFailure(kept.error());
        } else {
            // Written since the rows were handed out, they go out with the next run.
            for (const auto& [kind, id] : kept.value()) {
                state_.changeList.withdrawClientChange(kind, id);
                state_.editsSince.choseServiceSide(kind, sides.value({kind, id}));
            }
        }
    }
    dropSettledClientRows();
    stageBeginServerChanges();
}

// A row handed out for this run whose change no longer takes part (the server side won its
// conflict, or both sides deleted the object) is dropped, so it is never sent later. A row changed
// since it was handed out stays: only what was handed out is given up.
void SyncRun::dropSettledClientRows()
{
    ChangeLogUpload log(*dbManager_);
    const QStringList kinds = ChangeList::kinds();
    for (const QVariant& item : state_.handedOutRows) {
        const QVariantMap row = item.toMap();
        const int type = row.value(QStringLiteral("object_type_id")).toInt();
        if (type < 1 || type > kinds.size())
            continue;
        const QString kind = kinds.at(type - 1);
        const QString id = row.value(QStringLiteral("object_id")).toString();
        bool stillSent = false;
        for (const char* list : {"add", "upd", "del"})
            stillSent =
                stillSent || state_.changeList.ids(ChangeList::clientMode, kind, QLatin1String(list)).contains(id);
        if (!stillSent) {
            state_.editsSince.giveUp(kind, id);
            if (auto dropped = log.dropHandedOutRow(id, type); !dropped)
                qCWarning(lwSync) << "settled change-log row not dropped:" << dropped.error().message;
        }
    }
}

void SyncRun::stageBeginServerChanges()
{
    receivePool_.clearSequence();
    state_.serverChangesNotApplied = false;
    if (!receiver_->launchReceivingServerChanges(state_.changeList, receivePool_)) {
        stageEndServerChanges();
        return;
    }
    state_.syncBaseState = receiving;
}

void SyncRun::serverListAnswer(const SOAPRequestDataProvider&)
{
    if (!receivePool_.successfulFinish())
        return;
    // A list that could not be written does not stop the others, the deletions or the upload.
    if (auto saved = receiver_->saveDataToBase(receivePool_, overEdits()); !saved) {
        state_.serverChangesNotApplied = true;
        noteStoreFailure(saved.error());
    }
    state_.changed |=
        screenChangesOf(state_.changeList, ChangeList::serverMode, {QStringLiteral("add"), QStringLiteral("upd")});
    stageEndServerChanges();
}

ServerChangesReceiver::OverLocalChanges SyncRun::overEdits()
{
    return [this](const QString& kind, const QSet<qint32>& changed) -> StoreStatus {
        const EditsSinceHandout::Met met = state_.editsSince.met(kind, changed, copiesFetched(), mapsNow());
        if (!met.edited.isEmpty())
            LW_TRY(ServerChangesReceiver::writeObjects(*dbManager_, kind, met.edited));
        return ResentAdditions(*dbManager_).askAbout(kind, met.deleted);
    };
}

void SyncRun::stageEndServerChanges()
{
    state_.summary.getCommonChanges(state_.changeList, *dbManager_, deletedPairRecordIds_);
    bool deletedAny = false;
    const auto over = overEdits();
    if (auto deleted = receiver_->deleteServerChangeListObjects(state_.changeList, &deletedAny, over); !deleted) {
        state_.serverChangesNotApplied = true;
        noteStoreFailure(deleted.error());
    }
    if (deletedAny)
        state_.changed |= screenChangesOf(state_.changeList, ChangeList::serverMode, {QStringLiteral("del")});
    // The revision moves only when every change of the pass was applied; otherwise the same
    // changes are fetched again. An object kept over a deletion on the service becomes an
    // addition with it.
    if (!state_.serverChangesNotApplied) {
        if (auto stored = DeletionsMet(*dbManager_).storeRevision(state_.receivedRevision, state_.changeList);
            !stored) {
            qCWarning(lwSync) << "revision not stored:" << stored.error().message;
            endOnStoreFailure(stored.error());
            return;
        }
    }
    SmsSynchronizationSettings::shared().reload();
    stageLocalChangesDictionaries();
}

void SyncRun::stageLocalChangesDictionaries()
{
    setProgress(RunProgress{6, 11});
    if (auto prepared = sender_->prepareToSendLocalDictionaries(state_.changeList, providersPool_); !prepared) {
        qCWarning(lwSync) << "places, currencies and purchases not sent:" << prepared.error().message;
        endOnStoreFailure(prepared.error());
        return;
    }
    if (!providersPool_.startNextProvider()) {
        stageLocalChangesRecordsAndRemovals();
        return;
    }
    indicateSyncTitleMessage(QStringLiteral("Sync"), QStringLiteral("Submitting changes to the server"));
    state_.syncBaseState = sendingDictionaries;
    state_.incompleteLocalChangesSending = true;
    state_.uploadStarted = true;
}

void SyncRun::stageLocalChangesRecordsAndRemovals()
{
    setProgress(RunProgress{7, 12});
    if (auto prepared = sender_->prepareToSendLocalRecordsAndRemovals(state_.changeList, providersPool_); !prepared) {
        qCWarning(lwSync) << "records and deletions not sent:" << prepared.error().message;
        endOnStoreFailure(prepared.error());
        return;
    }
    if (providersPool_.startNextProvider()) {
        indicateSyncTitleMessage(QStringLiteral("Sync"), QStringLiteral("Submitting changes to the server"));
        state_.syncBaseState = sendingRecords;
        state_.uploadStarted = true;
        return;
    }
    if (state_.incompleteLocalChangesSending) {
        stageLatest();
        return;
    }
    if (!stageParseTextData())
        stageGetBalance(); // nothing was sent: no final revision
}

void SyncRun::dictionariesSent(const SOAPRequestDataProvider& provider)
{
    uploadAnswer(provider, &SyncRun::stageLocalChangesRecordsAndRemovals);
}

void SyncRun::recordsSent(const SOAPRequestDataProvider& provider)
{
    uploadAnswer(provider, &SyncRun::stageLatest);
}

void SyncRun::uploadAnswer(const SOAPRequestDataProvider& provider, void (SyncRun::*whenDone)())
{
    bool applied = false;
    StoreStatus fixed;
    {
        // A later change an addition sent again undid is kept in the same save as the answer.
        std::lock_guard editLock(globalEditLock());
        fixed = ResentAdditions(*dbManager_)
                    .applyAnswer(LocalChangesSender::uploadType(provider), provider.parsedData().toList(),
                                 [&] { return sender_->fixingServerChanges(provider, &applied); });
    }
    if (!fixed) {
        // Its rows stay as they went out, for the next run to settle against the service's
        // copies; going on would take those copies, fetched again, for new objects.
        qCWarning(lwSync).noquote()
            << QStringLiteral("exception_name:%1 info:%2").arg(fixed.error().code).arg(fixed.error().message);
        endOnStoreFailure(fixed.error());
        return;
    }
    if (applied)
        state_.changed |= screenChangesOf(state_.changeList, ChangeList::clientMode, allArrays);
    if (!providersPool_.startNextProvider())
        (this->*whenDone)();
}

void SyncRun::stageLatest()
{
    if (!stageParseTextData())
        stagePostSmsSynchronization();
}

bool SyncRun::stageParseTextData()
{
    auto texts = smsSynchronization_->textsToParse(SmsSynchronizationSettings::shared().remoteSynchronizationEnabled());
    if (!texts || !texts.value() || texts.value()->isEmpty())
        return false;
    auto provider = std::make_shared<ParseTextDataProvider>(this, dbqueue_);
    provider->requestParseTextData(*texts.value());
    state_.syncBaseState = parsingTexts;
    providersPool_.addDataProvider(std::move(provider));
    providersPool_.startNextProvider();
    return true;
}

void SyncRun::stageSmsSynchronization(const SOAPRequestDataProvider& parse)
{
    if (auto processed = smsSynchronization_->processParseTextDataReturn(parse.parsedData().toList()); !processed) {
        qCWarning(lwSync) << "parse answer not applied:" << processed.error().message;
        noteStoreFailure(processed.error());
    } else { // the answered items changed state, with or without records: the SMS history shows them
        state_.changed |= StoreEvents::smsItems | StoreEvents::records | StoreEvents::balances;
    }
    stagePostSmsSynchronization();
}

void SyncRun::stagePostSmsSynchronization()
{
    stageGetFinalServerRevision();
}

void SyncRun::stageGetFinalServerRevision()
{
    state_.syncBaseState = finalRevision;
    state_.incompleteLocalChangesSending = false;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncRun::stageGetBalance()
{
    setProgress(13);
    if (!state_.manualSynchronizationParameter && !dbManager_->isCurrentUserRestricted()) {
        finishSynchronization(true);
        return;
    }
    state_.syncBaseState = fetchingBalances;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetBalance(); });
}

void SyncRun::stageBalanceChecking(const SOAPRequestDataProvider& balance)
{
    bool result = false;
    BalanceRecount balances(*dbManager_);
    // Both ways write the saved balances the balance screen shows.
    state_.changed |= StoreEvents::balances;
    if (dbManager_->isCurrentUserRestricted()) {
        result = bool(balances.setExternalBalance(balance.parsedData().toList()));
    } else {
        // A recount that fails leaves the saved balances as they were: the comparison judges those.
        if (auto recounted = balances.calculateBalance(); !recounted) {
            qCWarning(lwSync) << "balances not recounted for the check:" << recounted.error().message;
            noteStoreFailure(recounted.error());
        }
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
    if (auto marked = balances.setBalanceCorrected(result); !marked) {
        qCWarning(lwSync) << "balance check not recorded:" << marked.error().message;
        noteStoreFailure(marked.error());
    }
    finishSynchronization(result);
}

// The steps, in the order a run takes them. Within a state the steps that expect a kind come
// before the one that takes any answer; the last step writes the place lists the service answers
// outside a receive pass.
constexpr std::array<SyncRun::RunStep, 14> SyncRun::runSteps_{{
    {revisionCheck, Kind::GetUserIdByLogin, &SyncRun::loginAnswer, std::nullopt},
    {firstFullLoad, Kind::GetCurrentRevision, &SyncRun::launchInitBase, std::nullopt},
    {firstFullLoad, std::nullopt, &SyncRun::firstLoadAnswered, std::nullopt},
    {settlingAdditions, std::nullopt, &SyncRun::settlingAnswer, std::nullopt},
    {checkingConflicts, std::nullopt, &SyncRun::conflictCopiesAnswer, std::nullopt},
    {revisionCheck, Kind::GetCurrentRevision, &SyncRun::revisionAnswer, RunProgress{4, 9}},
    {revisionCheck, Kind::GetChangeList, &SyncRun::changeListAnswer, RunProgress{5, 10}},
    {receiving, std::nullopt, &SyncRun::serverListAnswer, std::nullopt},
    {sendingDictionaries, std::nullopt, &SyncRun::dictionariesSent, std::nullopt},
    {sendingRecords, std::nullopt, &SyncRun::recordsSent, RunProgress{8, 8}},
    {parsingTexts, std::nullopt, &SyncRun::stageSmsSynchronization, std::nullopt},
    {finalRevision, Kind::GetCurrentRevision, &SyncRun::revisionAnswer, RunProgress{4, 9}},
    {fetchingBalances, Kind::GetBalance, &SyncRun::stageBalanceChecking, RunProgress{14, 14}},
    {std::nullopt, Kind::GetPlaceList, &SyncRun::placeListAnswer, std::nullopt},
}};

namespace {

// A step that an earlier one always takes first would never run: its answers would go astray.
template <typename Steps> constexpr bool everyStepReachable(const Steps& steps)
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

const SyncRun::RunStep* SyncRun::stepFor(State state, qint32 requestKind)
{
    static_assert(everyStepReachable(runSteps_));
    const auto step = std::find_if(runSteps_.begin(), runSteps_.end(), [&](const RunStep& candidate) {
        return (!candidate.state || *candidate.state == state) &&
            (!candidate.expects || *candidate.expects == requestKind);
    });
    return step == runSteps_.end() ? nullptr : &*step;
}

bool SyncRun::failureUncorrectsBalance(State state)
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

void SyncRun::didFinishDataProviding(DataProvider* provider)
{
    if (!provider || !engine_.isSyncProcess())
        return;
    if (!provider->success()) {
        requestFailed(*provider);
        return;
    }
    // Every request of a run is a request of the service.
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(provider);
    if (!soap)
        return;
    const RunStep* step = stepFor(state_.syncBaseState, soap->currentRequestKind());
    if (!step)
        return;
    if (step->progress)
        setProgress(*step->progress);
    (this->*step->handle)(*soap);
}

void SyncRun::placeListAnswer(const SOAPRequestDataProvider& provider)
{
    placeLists().setOrUpdatePlaceList({{QStringLiteral("data"), provider.parsedData()}});
}

void SyncRun::requestFailed(DataProvider& provider)
{
    providersPool_.dataProvidersStopConnection();
    receivePool_.dataProvidersStopConnection();
    state_.error = provider.error();
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(&provider);
    const qint64 code = soap ? soap->SOAPErrorCode() : 0;
    soapErrorCode_ = code;
    qCDebug(lwSync).noquote() << "request failed, kind" << (soap ? soap->currentRequestKind() : 0) << "state"
                              << state_.syncBaseState << "code" << (state_.error ? state_.error->code : 0)
                              << (state_.error ? state_.error->localizedDescription : QString());
    if (failureUncorrectsBalance(state_.syncBaseState)) {
        // The run ends in failure below whether or not the mark could be written.
        if (auto marked = BalanceRecount(*dbManager_).setBalanceCorrected(false); !marked)
            qCWarning(lwSync) << "balances not marked as unchecked:" << marked.error().message;
    }
    const SyncFailureHandling handling =
        SyncErrorReporter::handlingFor(code, state_.error, engine_.isManualSynchronization() || engine_.isLogining());
    if (handling.dismissWaitAlert)
        MainQueue::async(this, [this] { waitAlert_->dismiss(); });
    engine_.userStateSetValueForKey(UserStateKeys::errorText, handling.errorText);
    if (handling.sendReport && state_.error)
        SyncErrorReporter::sendErrorMailFromProvider(*state_.error, soap ? soap->resultNodeName() : QString(),
                                                     engine_.userLogin());
    if (handling.alert == SyncFailureHandling::Alert::wrongLogin) {
        auto target = delegate();
        const bool manual = engine_.isManualSynchronization();
        MainQueue::async(this, [this, target, manual] {
            if (target && target->handlesWrongLogin())
                target->alertWrongLogin();
            else if (manual && shellActions_)
                shellActions_->alertWrongLogin();
        });
    } else if (handling.alert == SyncFailureHandling::Alert::serverError) {
        MainQueue::async(this, [this, text = handling.alertText] {
            if (shellActions_)
                shellActions_->alertServerError(text);
        });
    }
    if (soap && soap->currentRequestKind() == Kind::ParseTextData)
        stagePostSmsSynchronization();
    else
        finishSynchronization(false);
}

void SyncRun::noteStoreFailure(const StoreError& error)
{
    if (!state_.storeFailure)
        state_.storeFailure = error;
}

void SyncRun::endOnStoreFailure(const StoreError& error)
{
    noteStoreFailure(error);
    finishSynchronization(false);
}

std::optional<QVariantList> SyncRun::changeLogRows(const StoreResult<std::optional<QVariantList>>& rows)
{
    if (!rows) {
        qCWarning(lwSync) << "change log not read:" << rows.error().message;
        endOnStoreFailure(rows.error());
        return std::nullopt;
    }
    return rows.value().value_or(QVariantList());
}

void SyncRun::storeRunOutcome(bool success)
{
    const QDateTime now = Clock::shared().now();
    const std::optional<QVariantMap> summary = state_.summary.summary();
    UserStateDictionary::update(engine_.userIdentString(), [&](QVariantMap& state) {
        // A failed request already told why; a store that failed tells it here.
        if (state_.storeFailure && !state_.error)
            state.insert(UserStateKeys::errorText, SyncErrorReporter::failedStoreText(*state_.storeFailure));
        else if (!state_.error)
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
    state_.summary.reset();
}

void SyncRun::finishSynchronization(bool success)
{
    // A run whose store failed did not bring it into step, whatever its requests did.
    success = success && !state_.storeFailure;
    // Rows handed out for a run that never sent them take part in the next conflict check.
    // Only under the claim: without it, they may be another engine's.
    if (!success && !state_.uploadStarted && claim_) {
        if (auto returned = ChangeLogUpload(*dbManager_).returnChangeListToPending(); !returned) {
            qCWarning(lwSync) << "change log not returned to pending:" << returned.error().message;
            noteStoreFailure(returned.error());
        }
    }
    storeRunOutcome(success);
    // What came in, and what went out (a sent object takes the service's id).
    if (state_.changed)
        StoreEvents::shared().announce(state_.changed);
    callDelegate(success);
    MainQueue::async(this, [this] { waitAlert_->dismiss(); });
    setProgress(15);
    // The answers are not needed any more; large first loads should not stay in memory.
    providersPool_.clearSequence();
    receivePool_.clearSequence();
    claim_.reset();
    engine_.signSyncOff();
    StoreEvents::shared().announceLastSync();
    if (auto icons = placeIcons_->checkPlacesForIconsPresenceInQueue(dbqueue_); !icons)
        qCWarning(lwSync) << "icons not checked:" << icons.error().message;
}

void SyncRun::startReload(std::shared_ptr<SyncBaseDelegate> delegate)
{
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
        engine_.refreshUserCache();
        MainQueue::async(this, [this, delegate] { startLogin(engine_.userLogin(), engine_.userPassword(), delegate); });
    });
}

// A reload loads the service's data over a store emptied first; one that could not be emptied is
// not reloaded (the old data stays as it was) and the person who asked is told.
void SyncRun::refuseReload(std::shared_ptr<SyncBaseDelegate> delegate)
{
    engine_.signSyncOff();
    MainQueue::async(this, [this, delegate] {
        waitAlert_->dismiss();
        AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
            Localized(QStringLiteral("Synchronization")), Localized(QStringLiteral("Local data not cleared")),
            Localized(QStringLiteral("OK")), {});
        if (delegate)
            delegate->syncBaseDidExecute(engine_, false);
    });
}
