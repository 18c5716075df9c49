// Login and the first full load. A user known on this device with a family logs in with one
// request; otherwise the revision and every list of the family are fetched at once and written
// together, and the run ends with the balance comparison. "dataNotInitialized" marks a user
// whose first load has not been written yet, so an interrupted load starts over next time.
#include "sync/engine/SyncBase.h"

#include "foundation/AlertHelper.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "foundation/WaitIndicatorAlert.h"
#include "platform/Localization.h"
#include "store/engine/CoreDataManage.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteStatement.h"
#include "store/sqlite/StoreTry.h"
#include "sync/protocol/LoginDataProvider.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncShellActions.h"
#include "sync/protocol/SyncLog.h"

namespace {

using Kind = SOAPRequestDataProvider::RequestKind;

bool answerAsBoolean(const QVariant& answer)
{
    const QString text = answer.toString().trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t");
}

} // namespace

void SyncBase::executeLoginPasswordForDelegate(const QString& email, const QString& password,
                                               std::shared_ptr<SyncBaseDelegate> delegate)
{
    if (!signSyncOn())
        return; // a run or login is active: the delegate hears nothing
    beginLogin(email, password, std::move(delegate));
}

void SyncBase::beginLogin(const QString& email, const QString& password, std::shared_ptr<SyncBaseDelegate> delegate)
{
    runFlag_.setLogining(true);
    runFlag_.setManualSynchronization(true);
    const QString authorization = Localized(QStringLiteral("Authorization"));
    waitAlert_->setTitleMessageCancelable(authorization, authorization, false);
    if (delegate && delegate->isLoginScreen())
        waitAlert_->alertShow();
    setDelegate(std::move(delegate));
    dbqueue_->async([this, email, password] {
        beginRun(revisionCheck, true);
        run_.loginPassword = password;
        auto provider = std::make_shared<LoginDataProvider>(this, dbqueue_.get());
        provider->setLogin(email);
        provider->setPassword(password);
        providersPool_.addDataProviderAndStart(std::move(provider));
    });
}

void SyncBase::loginAnswer(const SOAPRequestDataProvider& provider)
{
    const auto& login = static_cast<const LoginDataProvider&>(provider);
    credentials_.set(login.login(), run_.loginPassword);
    if (userID() == placeholderUserId)
        changeUserId(login.userID());
    auto known = dbManager_->userByID(login.userID());
    if (known && known.value() && known.value()->family.has_value()) {
        if (dbManager_->setCurrentUser(*known.value())) {
            // The service accepted the login; the stored copy is written again at the next one.
            if (auto stored = dbManager_->setUserEmailPassword(login.login(), run_.loginPassword); !stored)
                qCWarning(lwSync) << "login not stored:" << stored.error().message;
        }
        refreshUserCache();
        if (userDataNotInitialized()) {
            // "dataNotInitialized" stays if this fails, so the next login clears again.
            if (auto cleared = dbManager_->clearCurrentUserData(); !cleared)
                qCWarning(lwSync) << "unfinished first load not cleared:" << cleared.error().message;
            refreshUserCache();
        }
    }
    if (dbManager_->currentUser()) {
        finishSynchronization(true);
        return;
    }
    UserStateDictionary::setValueForKey(login.userIdentString(), UserStateKeys::dataNotInitialized, QStringLiteral("1"));
    run_.syncBaseState = firstFullLoad;
    startRequest([](SOAPRequestDataProvider& p) { p.requestGetCurrentRevision(); });
}

void SyncBase::launchInitBase(const SOAPRequestDataProvider& revision)
{
    run_.receivedRevision = revision.parsedData().toString();
    receiver_->launchInitBase(providersPool_, [this](const QString& message) { indicateSyncMessage(message); });
}

void SyncBase::firstLoadAnswered(const SOAPRequestDataProvider&)
{
    if (!providersPool_.successfulFinish())
        return;
    indicateSyncMessage(QStringLiteral("Saving data"));
    if (!saveFirstLoad()) {
        finishSynchronization(false); // "dataNotInitialized" stays: the next login loads again
        return;
    }
    run_.flagDataIsLoaded = true;
    stageGetBalance();
}

bool SyncBase::saveFirstLoad()
{
    const auto* login = dynamic_cast<const LoginDataProvider*>(providersPool_.providerByKind(Kind::GetUserIdByLogin));
    if (!login)
        return false;
    auto made = dbManager_->setCurrentUserByIdentString(login->userIdentString());
    const bool mailStored = made && dbManager_->setUserEmailPassword(login->login(), run_.loginPassword);
    refreshUserCache();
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
    userStateRemoveValueForKey(UserStateKeys::dataNotInitialized);
    return true;
}

// The placeholder user of a local account made before registration takes the server's id
// everywhere it is stored; the user is then asked to log in again.
void SyncBase::changeUserId(qint64 newUserId)
{
    const auto rewrite = [&](SqliteConnection& db) -> StoreStatus {
        for (const char* sql : {"UPDATE \"PurchaseGroup\" SET \"userId\" = ?1 WHERE \"userId\" = ?2",
                                "UPDATE \"Purchase\" SET \"userId\" = ?1 WHERE \"userId\" = ?2",
                                "UPDATE \"User\" SET \"moId\" = ?1 WHERE \"moId\" = ?2",
                                "UPDATE \"ChangeListCD\" SET \"userId\" = ?1 WHERE \"userId\" = ?2"}) {
            LW_TRY_ASSIGN(statement, db.cached(QString::fromLatin1(sql)));
            LW_TRY(statement->bind(1, newUserId).bind(2, placeholderUserId).run());
        }
        return {};
    };
    auto changed = dbManager_->perform(rewrite);
    if (changed)
        changed = dbManager_->saveData();
    else
        dbManager_->rollback();
    if (!changed) {
        qCWarning(lwSync) << "placeholder user not moved:" << changed.error().message;
        return;
    }
    // The user is asked to log in again below, which makes the user current anew.
    if (auto established = dbManager_->establishCurrentUserByID(newUserId); !established)
        qCWarning(lwSync) << "moved user not made current:" << established.error().message;
    refreshUserCache();
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
        QString(), Localized(QStringLiteral("Обновление опрошло успешно, для полноценной работы перелогинтесь!")),
        Localized(QStringLiteral("OK")), [this] {
            if (shellActions_)
                shellActions_->doLogout();
        });
}
