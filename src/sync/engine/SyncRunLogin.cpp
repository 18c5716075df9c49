// Login and the first full load. A user known on this device with a family logs in with one
// request; otherwise the revision and every list of the family are fetched at once and written
// together, and the run ends with the balance comparison. A long record list is folded and checked
// only while it is written, so a bad one is found then and fails as its request would have.
// "dataNotInitialized" marks a user whose first load has not been written yet, so an interrupted
// load starts over next time.
#include "sync/engine/SyncRun.h"

#include "foundation/AlertHelper.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "foundation/WaitIndicatorAlert.h"
#include "platform/Localization.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/PlaceholderUserMove.h"
#include "store/entities/UserPassword.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncShellActions.h"
#include "sync/protocol/LoginDataProvider.h"
#include "sync/protocol/SyncLog.h"

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;

bool answerAsBoolean(const QVariant& answer)
{
    const QString text = answer.toString().trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t");
}

} // namespace

void SyncRun::startLogin(const QString& email, const QString& password, std::shared_ptr<SyncBaseDelegate> delegate)
{
    runFlag_.setLogining(true);
    runFlag_.setManualSynchronization(true);
    const QString authorization = Localized(QStringLiteral("Authorization"));
    waitAlert_->setTitleMessageCancelable(authorization, authorization, false);
    if (delegate && delegate->isLoginScreen())
        waitAlert_->alertShow();
    setDelegate(std::move(delegate));
    dbqueue_->async([this, email, password] {
        if (!beginRun(revisionCheck, true))
            return;
        state_.loginPassword = password;
        auto provider = std::make_shared<LoginDataProvider>(this, dbqueue_);
        provider->setLogin(email);
        provider->setPassword(password);
        providersPool_.addDataProviderAndStart(std::move(provider));
    });
}

void SyncRun::loginAnswer(const SOAPRequestDataProvider& provider)
{
    const auto& login = static_cast<const LoginDataProvider&>(provider);
    credentials_.set(login.login(), state_.loginPassword);
    if (engine_.userID() == SyncBase::placeholderUserId)
        changeUserId(login.userID());
    auto known = dbManager_->userByID(login.userID());
    if (known && known.value() && known.value()->family.has_value()) {
        if (dbManager_->setCurrentUser(*known.value())) {
            // The service accepted the login; the stored copy is written again at the next one.
            if (auto stored = dbManager_->setUserEmailPassword(login.login(), state_.loginPassword); !stored)
                qCWarning(lwSync) << "login not stored:" << stored.error().message;
        }
        engine_.refreshUserCache();
        if (engine_.userDataNotInitialized()) {
            // "dataNotInitialized" stays if this fails, so the next login clears again.
            if (auto cleared = dbManager_->clearCurrentUserData(); !cleared)
                qCWarning(lwSync) << "unfinished first load not cleared:" << cleared.error().message;
            engine_.refreshUserCache();
        }
    }
    if (dbManager_->currentUser()) {
        finishSynchronization(true);
        return;
    }
    UserStateDictionary::setValueForKey(login.userIdentString(), UserStateKeys::dataNotInitialized,
                                        QStringLiteral("1"));
    state_.syncBaseState = firstFullLoad;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncRun::launchInitBase(const SOAPRequestDataProvider& revision)
{
    state_.receivedRevision = revision.parsedData().toString();
    receiver_->launchInitBase(providersPool_, [this](const QString& message) { indicateSyncMessage(message); });
    // The hash is slow to make on purpose: made while the service prepares the lists, it does not
    // hold up their saving.
    state_.loginPasswordHash = UserPassword::hash(state_.loginPassword);
}

void SyncRun::firstLoadAnswered(const SOAPRequestDataProvider&)
{
    if (!providersPool_.successfulFinish())
        return;
    indicateSyncMessage(QStringLiteral("Saving data"));
    if (!saveFirstLoad()) {
        // "dataNotInitialized" stays: the next login loads again. The record list is checked
        // while it is saved: one that turned out bad fails as its request.
        if (SOAPRequestDataProvider* records = providersPool_.providerByKind(Kind::GetRecordList);
            records && !records->success())
            requestFailed(*records);
        else
            finishSynchronization(false);
        return;
    }
    state_.changed = StoreEvents::everything;
    stageGetBalance();
}

bool SyncRun::saveFirstLoad()
{
    const auto* login = dynamic_cast<const LoginDataProvider*>(providersPool_.providerByKind(Kind::GetUserIdByLogin));
    if (!login)
        return false;
    auto made = dbManager_->setCurrentUserByIdentString(login->userIdentString());
    const bool mailStored =
        made && dbManager_->setUserEmailPassword(login->login(), state_.loginPassword, state_.loginPasswordHash);
    engine_.refreshUserCache();
    if (!mailStored)
        return false;
    if (const SOAPRequestDataProvider* access = providersPool_.providerByKind(Kind::GetRightAccess))
        // The load goes on: a right not stored is taken again with the next first load.
        if (auto stored = dbManager_->setUserRightAccess(answerAsBoolean(access->parsedData())); !stored)
            qCWarning(lwSync) << "access right not stored:" << stored.error().message;
    if (!receiver_->saveDataToBase(providersPool_))
        return false;
    if (const SOAPRequestDataProvider* revision = providersPool_.providerByKind(Kind::GetCurrentRevision)) {
        if (!dbManager_->setRevision(revision->parsedData().toString()))
            return false;
    }
    engine_.userStateRemoveValueForKey(UserStateKeys::dataNotInitialized);
    return true;
}

// The placeholder user of a local account made before registration takes the server's id
// everywhere it is stored; the user is then asked to log in again.
void SyncRun::changeUserId(qint64 newUserId)
{
    if (auto changed = PlaceholderUserMove(*dbManager_).moveTo(newUserId); !changed) {
        qCWarning(lwSync) << "placeholder user not moved:" << changed.error().message;
        return;
    }
    // The user is asked to log in again below, which makes the user current anew.
    if (auto established = dbManager_->establishCurrentUserByID(newUserId); !established)
        qCWarning(lwSync) << "moved user not made current:" << established.error().message;
    engine_.refreshUserCache();
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
        QString(), Localized(QStringLiteral("PlaceholderUserMoved")), Localized(QStringLiteral("OK")), [this] {
            if (shellActions_)
                shellActions_->doLogout();
        });
}
