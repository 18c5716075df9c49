// A synchronisation run: a chain of stages on the engine's queue. Each stage either finishes
// at once and calls the next, or starts requests and returns; the reply dispatcher
// (didFinishDataProviding) continues the chain when a request ends. The order: settle the
// additions an earlier run sent without an answer against what the service added since (they
// may be there already), resend what an earlier run left unanswered, compare revisions, fetch
// the server's change list, settle conflicts (the user chooses, on the main thread, without
// the engine waiting), fetch and write the server's changes and deletions, store the new
// revision (only when every change was written; otherwise the run goes on and they are fetched
// again), send places, currencies and purchases, then records and deletions, have pending
// texts parsed, check the final revision (another pass when it moved), compare balances, and
// record the outcome.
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

#include <QDebug>

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;

enum ConflictChoice { cancelRun, serverWins, localWins };

QVariantList valuesOrEmpty(const StoreResult<std::optional<QVariantList>>& rows)
{
    if (!rows) {
        qDebug() << "change log not read:" << rows.error().message;
        return {};
    }
    return rows.value().value_or(QVariantList());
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
        if (manual) {
            AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
                Localized(QStringLiteral("Синхронизация")), QStringLiteral("Уже запущена синхронизация!"),
                QStringLiteral("OK"), {});
        }
        return;
    }
    if (!checkNetworkPresence())
        return;
    runFlag_.setManualSynchronization(manual);
    postToScreens(NotificationNames::startSync);
    indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Connection"));
    setDelegate(std::move(delegate));
    dbqueue_->async([this, manual, startState] {
        manualSynchronizationParameter_ = manual;
        beginRun(startState);
        stageWayToContinue();
    });
}

void SyncBase::beginRun(qint32 startState)
{
    error_.reset();
    flagDataIsLoaded_ = false;
    flagDataIsSent_ = false;
    uploadStarted_ = false;
    incompleteLocalChangesSending_ = false;
    handedOutRows_.clear();
    providersPool_.clearSequence();
    receivePool_.clearSequence();
    summary_.reset();
    syncBaseState_ = startState;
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
    syncBaseState_ = settlingAdditions;
    uploadStarted_ = true; // the rows in progress went out in an earlier run: they stay so
    auto stored = dbManager_->currentRevision();
    const QString currentRevision = stored ? stored.value() : QString();
    startRequest([&](SOAPRequestDataProvider& p) { p.requestGetChangeList(currentRevision); });
}

void SyncBase::settlingAnswer(const SOAPRequestDataProvider& provider)
{
    if (provider.currentRequestKind() == Kind::GetChangeList) {
        changeList_.setServerChanges(provider.parsedData().toList());
        receivePool_.clearSequence();
        if (receiver_->launchReceivingServerChanges(changeList_, receivePool_))
            return;
    } else if (!receivePool_.successfulFinish()) {
        return;
    }
    const auto added = [this](const QString& kind) {
        return ServerChangesReceiver::addedObjects(receivePool_, changeList_, kind);
    };
    if (auto settled = UnansweredAdditions(*dbManager_).settle(added); !settled) {
        qDebug() << "unanswered additions not settled:" << settled.error().message;
        finishSynchronization(false);
        return;
    }
    stageResendOrReceive();
}

void SyncBase::stageResendOrReceive()
{
    const QVariantList notFixed = valuesOrEmpty(ChangeLogUpload(*dbManager_).notFixedChangeList());
    if (notFixed.isEmpty()) {
        indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving server changes"));
        stageGetServerRevision();
        return;
    }
    // An earlier upload never got its answers: send it again first, then check the revision.
    changeList_.setClientChanges(notFixed);
    flagDataIsSent_ = true;
    incompleteLocalChangesSending_ = true;
    uploadStarted_ = true;
    runFlag_.setManualSynchronization(manualSynchronizationParameter_);
    stageLocalChangesDictionaries();
}

void SyncBase::stageGetServerRevision()
{
    setProgressBetween(3, 3, 12);
    syncBaseState_ = revisionCheck;
    incompleteLocalChangesSending_ = false;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncBase::revisionAnswer(const SOAPRequestDataProvider& provider)
{
    receivedRevision_ = provider.parsedData().toString();
    if (syncBaseState_ == firstFullLoad)
        launchInitBase();
    else
        stageCompareRevisions();
}

void SyncBase::stageCompareRevisions()
{
    setProgressBetween(4, 4, 9);
    runFlag_.setManualSynchronization(manualSynchronizationParameter_);
    auto stored = dbManager_->currentRevision();
    const QString currentRevision = stored ? stored.value() : QString();
    if (receivedRevision_ == currentRevision) {
        changeList_.setServerChanges({});
        changeList_.setClientChanges(valuesOrEmpty(ChangeLogUpload(*dbManager_).getChangeList()));
        stageLocalChangesDictionaries();
        return;
    }
    if (syncBaseState_ != finalRevision)
        indicateSyncTitleMessage(QStringLiteral("Synchronization"), QStringLiteral("Receiving data"));
    syncBaseState_ = revisionCheck;
    startRequest([&](SOAPRequestDataProvider& p) { p.requestGetChangeList(currentRevision); });
}

void SyncBase::stageProcessChangeLists()
{
    setProgressBetween(5, 5, 10);
    handedOutRows_ = valuesOrEmpty(ChangeLogUpload(*dbManager_).getChangeList());
    changeList_.setClientChanges(handedOutRows_);
    changeList_.calculateConflicts();
    if (!changeList_.conflicts_detected()) {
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
        changeList_.resolveConflictsToServerData();
    else
        changeList_.resolveConflictsToClientData();
    dropSettledClientRows();
    stageBeginServerChanges();
}

// A row handed out for this run whose change no longer takes part (the server side won its
// conflict, or both sides deleted the object) is dropped, so it is never sent later.
void SyncBase::dropSettledClientRows()
{
    ChangeLogUpload log(*dbManager_);
    const QStringList kinds = ChangeList::kinds();
    for (const QVariant& item : handedOutRows_) {
        const QVariantMap row = item.toMap();
        const int type = row.value(QStringLiteral("object_type_id")).toInt();
        if (type < 1 || type > kinds.size())
            continue;
        const QString kind = kinds.at(type - 1);
        const QString id = row.value(QStringLiteral("object_id")).toString();
        bool stillSent = false;
        for (const char* list : {"add", "upd", "del"})
            stillSent = stillSent || changeList_.ids(ChangeList::clientMode, kind, QLatin1String(list)).contains(id);
        if (!stillSent) {
            if (auto dropped = log.changeListFixIdentStr(id, type); !dropped)
                qDebug() << "settled change-log row not dropped:" << dropped.error().message;
        }
    }
}

void SyncBase::stageBeginServerChanges()
{
    receivePool_.clearSequence();
    serverChangesNotApplied_ = false;
    if (!receiver_->launchReceivingServerChanges(changeList_, receivePool_)) {
        stageEndServerChanges();
        return;
    }
    syncBaseState_ = receiving;
}

void SyncBase::stageEndServerChanges()
{
    summary_.getCommonChanges(changeList_, *dbManager_, strChangeIdDel_);
    bool deletedAny = false;
    if (!receiver_->deleteServerChangeListObjects(changeList_, &deletedAny))
        serverChangesNotApplied_ = true;
    flagDataIsLoaded_ = flagDataIsLoaded_ || deletedAny;
    // The revision moves only when every change of the pass was applied; otherwise the same
    // changes are fetched again.
    if (!serverChangesNotApplied_ && !dbManager_->setRevision(receivedRevision_)) {
        finishSynchronization(false);
        return;
    }
    SmsSynchronizationSettings::shared().reload();
    stageLocalChangesDictionaries();
}

void SyncBase::stageLocalChangesDictionaries()
{
    setProgressBetween(6, 6, 11);
    sender_->prepareToSendLocalDictionaries(changeList_, providersPool_);
    if (!providersPool_.startNextProvider()) {
        stageLocalChangesRecordsAndRemovals();
        return;
    }
    indicateSyncTitleMessage(QStringLiteral("Sync"), QStringLiteral("Submitting changes to the server"));
    syncBaseState_ = sendingDictionaries;
    incompleteLocalChangesSending_ = true;
    uploadStarted_ = true;
}

void SyncBase::stageLocalChangesRecordsAndRemovals()
{
    setProgressBetween(7, 7, 12);
    sender_->prepareToSendLocalRecordsAndRemovals(changeList_, providersPool_);
    if (providersPool_.startNextProvider()) {
        indicateSyncTitleMessage(QStringLiteral("Sync"), QStringLiteral("Submitting changes to the server"));
        syncBaseState_ = sendingRecords;
        uploadStarted_ = true;
        return;
    }
    if (incompleteLocalChangesSending_) {
        stageLatest();
        return;
    }
    if (!stageParseTextData())
        stageGetBalance(); // nothing was sent: no final revision
}

void SyncBase::uploadAnswer(DataProvider& provider, void (SyncBase::*whenDone)())
{
    bool applied = false;
    if (auto fixed = sender_->fixingServerChanges(provider, &applied); !fixed)
        qDebug().noquote() << QStringLiteral("exception_name:%1 info:%2").arg(fixed.error().code).arg(fixed.error().message);
    flagDataIsSent_ = flagDataIsSent_ || applied;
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
    syncBaseState_ = parsingTexts;
    providersPool_.addDataProvider(std::move(provider));
    providersPool_.startNextProvider();
    return true;
}

void SyncBase::stageSmsSynchronization()
{
    if (const SOAPRequestDataProvider* parse = providersPool_.providerByKind(Kind::ParseTextData)) {
        if (auto processed = smsSynchronization_->processParseTextDataReturn(parse->parsedData().toList()); !processed)
            qDebug() << "parse answer not applied:" << processed.error().message;
    }
    stagePostSmsSynchronization();
}

void SyncBase::stagePostSmsSynchronization()
{
    stageGetFinalServerRevision();
}

void SyncBase::stageGetFinalServerRevision()
{
    syncBaseState_ = finalRevision;
    incompleteLocalChangesSending_ = false;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncBase::stageGetBalance()
{
    setProgress(13);
    if (!manualSynchronizationParameter_ && !dbManager_->isCurrentUserRestricted()) {
        finishSynchronization(true);
        return;
    }
    syncBaseState_ = fetchingBalances;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetBalance(); });
}

void SyncBase::stageBalanceChecking()
{
    setProgress(14);
    const SOAPRequestDataProvider* balance = providersPool_.providerByKind(Kind::GetBalance);
    bool result = false;
    BalanceRecount balances(*dbManager_);
    if (balance && dbManager_->isCurrentUserRestricted()) {
        result = bool(balances.setExternalBalance(balance->parsedData().toList()));
    } else if (balance) {
        (void)balances.calculateBalance();
        auto checked = balances.checkBalance(balance->parsedData().toList());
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
    (void)balances.setBalanceCorrected(result);
    finishSynchronization(result);
}

void SyncBase::didFinishDataProviding(DataProvider* provider)
{
    if (!provider || !isSyncProcess())
        return;
    if (!provider->success()) {
        requestFailed(*provider);
        return;
    }
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(provider);
    const qint32 kind = soap ? soap->currentRequestKind() : 0;
    if (kind == Kind::GetCurrentRevision)
        revisionAnswer(*soap);
    else if (kind == Kind::GetUserIdByLogin)
        loginAnswer(*soap);
    else if (syncBaseState_ == parsingTexts)
        stageSmsSynchronization();
    else if (syncBaseState_ == firstFullLoad)
        firstLoadAnswered();
    else if (syncBaseState_ == settlingAdditions && soap)
        settlingAnswer(*soap);
    else if (kind == Kind::GetChangeList) {
        changeList_.setServerChanges(soap->parsedData().toList());
        stageProcessChangeLists();
    } else if (syncBaseState_ == sendingRecords) {
        setProgress(8);
        uploadAnswer(*provider, &SyncBase::stageLatest);
    } else if (syncBaseState_ == sendingDictionaries)
        uploadAnswer(*provider, &SyncBase::stageLocalChangesRecordsAndRemovals);
    else if (syncBaseState_ == receiving) {
        if (!receivePool_.successfulFinish())
            return;
        // A list that could not be written does not stop the others, the deletions or the upload.
        if (!receiver_->saveDataToBase(receivePool_))
            serverChangesNotApplied_ = true;
        flagDataIsLoaded_ = true;
        stageEndServerChanges();
    } else if (kind == Kind::GetPlaceList)
        placeLists().setOrUpdatePlaceList({{QStringLiteral("data"), soap->parsedData()}});
    else if (kind == Kind::GetBalance)
        stageBalanceChecking();
}

void SyncBase::requestFailed(DataProvider& provider)
{
    providersPool_.dataProvidersStopConnection();
    receivePool_.dataProvidersStopConnection();
    error_ = provider.error();
    const auto* soap = dynamic_cast<const SOAPRequestDataProvider*>(&provider);
    const qint64 code = soap ? soap->SOAPErrorCode() : 0;
    userSOAPErrorCode_ = code;
    qDebug().noquote() << "request failed, kind" << (soap ? soap->currentRequestKind() : 0) << "state" << syncBaseState_
                       << "code" << (error_ ? error_->code : 0) << (error_ ? error_->localizedDescription : QString());
    if (syncBaseState_ >= receiving && syncBaseState_ <= fetchingBalances)
        (void)BalanceRecount(*dbManager_).setBalanceCorrected(false);
    const SyncFailureHandling handling =
        SyncErrorReporter::handlingFor(code, error_, isManualSynchronization() || isLogining());
    if (handling.dismissWaitAlert)
        MainQueue::async(mainContext_.get(), [this] { waitAlert_->dismiss(); });
    userStateSetValueForKey(UserStateKeys::errorText, handling.errorText);
    if (handling.sendReport && error_)
        SyncErrorReporter::sendErrorMailFromProvider(*error_, soap ? soap->resultNodeName() : QString(), userLogin());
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

void SyncBase::storeRunOutcome()
{
    const QDateTime now = Clock::shared().now();
    const bool failed = error_.has_value();
    const std::optional<QVariantMap> summary = summary_.summary();
    UserStateDictionary::update(userIdentString(), [&](QVariantMap& state) {
        if (!failed)
            state.remove(UserStateKeys::errorText);
        state.insert(UserStateKeys::date, now);
        if (summary) {
            QVariantMap changes = *summary;
            changes.insert(UserStateKeys::date, now);
            state.insert(UserStateKeys::commonChanges, changes);
        }
    });
    summary_.reset();
}

void SyncBase::finishSynchronization(bool success)
{
    // Rows handed out for a run that never sent them take part in the next conflict check.
    if (!success && !uploadStarted_) {
        if (auto returned = ChangeLogUpload(*dbManager_).returnChangeListToPending(); !returned)
            qDebug() << "change log not returned to pending:" << returned.error().message;
    }
    storeRunOutcome();
    if (flagDataIsLoaded_ || flagDataIsSent_)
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
        qDebug() << "icons not checked:" << icons.error().message;
}

void SyncBase::executeReloadCurrentUserData(std::shared_ptr<SyncBaseDelegate> delegate)
{
    // The flag is taken before anything is cleared: a run would otherwise write between stages.
    if (!signSyncOn()) {
        AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
            Localized(QStringLiteral("Синхронизация")), QStringLiteral("Уже запущена синхронизация!"),
            QStringLiteral("OK"), {});
        return;
    }
    runFlag_.setManualSynchronization(true);
    indicateSyncTitleMessage(QStringLiteral("Database operation"), QStringLiteral("Local data clearing"));
    waitAlert_->alertShow();
    dbqueue_->async([this, delegate = std::move(delegate)] {
        if (auto cleared = dbManager_->clearCurrentUserData(); !cleared)
            qDebug() << "user data not cleared:" << cleared.error().message;
        refreshUserCache();
        MainQueue::async(mainContext_.get(), [this, delegate] { beginLogin(userLogin(), userPassword(), delegate); });
    });
}
