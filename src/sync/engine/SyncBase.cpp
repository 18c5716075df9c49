// The engine's face: creation, the current user, the per-user state and the entries that start a
// run, a login or a reload. The run and the login are SyncRun.
#include "sync/engine/SyncBase.h"

#include "foundation/UserIdent.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "platform/OffMainThread.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/CoreDataManage.h"
#include "sync/engine/ReachabilityWatcher.h"
#include "sync/engine/SyncEnvironment.h"
#include "sync/engine/SyncRun.h"
#include "sync/protocol/ServiceFaultCode.h"
#include "sync/protocol/SyncLog.h"
#include "sync/protocol/transport/QueueNetworkManager.h"

SyncBase& SyncBase::shared()
{
    static SyncBase* engine = new SyncBase(CoreDataManage::defaultStoreDirectory()); // lives with the process
    return *engine;
}

SyncBase::SyncBase(const QString& storeDirectory)
    : dbqueue_(std::make_unique<DispatchQueue>(QStringLiteral("Sync_Queue_for_database")))
{
    SyncEnvironment::install(credentials_);
    ReachabilityWatcher::shared();
    dbqueue_->sync([&] {
        dbManager_ = std::make_unique<CoreDataManage>(storeDirectory);
        dbManager_->setContextQueue(dbqueue_.get());
        if (auto opened = dbManager_->open(); !opened)
            storeOpenError_ = opened.error().alertMessage();
        refreshUserCache();
    });
    run_ = std::make_unique<SyncRun>(*this);
}

SyncBase::~SyncBase()
{
    // Everything that lives on the queue goes there, before the queue itself: the run's parts
    // first, then the store.
    run_.reset();
    dbqueue_->sync([&] { dbManager_.reset(); });
}

void SyncBase::closeStore()
{
    dbqueue_->sync([this] {
        // The engine lives on with the process: an answer, or the network manager's own work, going
        // on while the process ends would reach code and objects the end has already destroyed.
        run_->stopRequests();
        QueueNetworkManager::end(*dbqueue_->context());
        dbManager_->close();
    });
}

void SyncBase::setStatusDisplay(std::shared_ptr<SyncStatusDisplay> display)
{
    run_->setStatusDisplay(std::move(display));
}

void SyncBase::setShellActions(std::shared_ptr<SyncShellActions> actions)
{
    run_->setShellActions(std::move(actions));
}

void SyncBase::setPlaceLists(SyncCDFacade& placeLists)
{
    run_->setPlaceLists(placeLists);
}

// --- current user ---

void SyncBase::refreshUserCache()
{
    const std::optional<User>& user = dbManager_->currentUser();
    userId_ = dbManager_->userID();
    std::lock_guard hold(userMailMutex_);
    userMail_ = user ? user->mail : QString();
}

QString SyncBase::userIdentString() const
{
    const qint64 id = userID();
    return id == 0 ? QString() : UserIdent::stringFromId(id);
}

std::optional<User> SyncBase::currentUser()
{
    std::optional<User> user;
    dbqueue_->sync([&] { user = dbManager_->currentUser(); });
    return user;
}

QString SyncBase::currentUserMail() const
{
    std::lock_guard hold(userMailMutex_);
    return userMail_;
}

std::optional<User> SyncBase::getUserByID(qint64 userId)
{
    std::optional<User> user;
    dbqueue_->sync([&] {
        auto found = dbManager_->userByID(userId);
        if (found && found.value()) {
            if (dbManager_->setCurrentUser(*found.value()))
                user = dbManager_->currentUser();
        } else if (auto takenOff = dbManager_->takeOffCurrentUser(); !takenOff) {
            // The caller hears of no user either way; the store keeps its last one.
            qCWarning(lwSync) << "user not taken off:" << takenOff.error().message;
        }
        refreshUserCache();
    });
    if (user) {
        const QVariantMap dictionary = user->getUserDictionary();
        credentials_.set(user->mail, dictionary.value(QStringLiteral("password")).toString());
    }
    return user;
}

std::optional<User> SyncBase::getUserByEmailPassword(const QString& mail, const QString& password)
{
    std::optional<User> user;
    bool notInitialized = false;
    dbqueue_->sync([&] {
        auto found = dbManager_->userByEmailPassword(mail, password);
        if (!found || !found.value() || !dbManager_->setCurrentUser(*found.value()))
            return;
        refreshUserCache();
        notInitialized = userDataNotInitialized();
        if (notInitialized) {
            // "dataNotInitialized" stays if this fails, so the next login clears again.
            if (auto cleared = dbManager_->clearCurrentUserData(); !cleared)
                qCWarning(lwSync) << "unfinished first load not cleared:" << cleared.error().message;
            refreshUserCache();
            return;
        }
        user = dbManager_->currentUser();
    });
    if (user)
        credentials_.set(mail, password);
    return user;
}

qint64 SyncBase::lastUserID()
{
    qint64 id = 0;
    dbqueue_->sync([&] {
        auto last = dbManager_->lastUserID();
        id = last ? last.value() : 0;
    });
    return id;
}

void SyncBase::takeOffCurrentUser()
{
    dbqueue_->sync([&] {
        // The caller logs out either way; a user not taken off is logged in at the next start.
        if (auto takenOff = dbManager_->takeOffCurrentUser(); !takenOff)
            qCWarning(lwSync) << "user not taken off:" << takenOff.error().message;
        refreshUserCache();
    });
}

bool SyncBase::userIsLoginError() const
{
    return ServiceFaultCode::isWrongLogin(userSOAPErrorCode());
}

bool SyncBase::userIsBalanceCorrected()
{
    if (userID() == 0)
        return true;
    bool corrected = true;
    dbqueue_->sync([&] {
        auto answer = BalanceRecount(*dbManager_).userIsBalanceCorrected();
        corrected = !answer || answer.value();
    });
    return corrected;
}

void SyncBase::calculateBalance(QObject* asker, std::function<void(bool recounted)> done)
{
    OffMainThread::onQueue(
        *dbqueue_, asker,
        [this] {
            const StoreStatus recounted = BalanceRecount(*dbManager_).calculateBalance();
            if (!recounted)
                qCWarning(lwSync) << "balances not recounted:" << recounted.error().message;
            return bool(recounted);
        },
        std::move(done));
}

// --- per-user state ---

QVariantMap SyncBase::currectUserStateDict() const
{
    return UserStateDictionary::dictionary(userIdentString());
}

void SyncBase::userStateSetValueForKey(const QString& key, const QVariant& value)
{
    UserStateDictionary::setValueForKey(userIdentString(), key, value);
}

QDateTime SyncBase::userLastSyncDate() const
{
    return currectUserStateDict().value(UserStateKeys::date).toDateTime();
}

QString SyncBase::userErrorText() const
{
    return currectUserStateDict().value(UserStateKeys::errorText).toString();
}

bool SyncBase::userDataNotInitialized() const
{
    return currectUserStateDict().contains(UserStateKeys::dataNotInitialized);
}

// --- run outcome ---

DataProviderDelegate& SyncBase::replyDispatcher()
{
    return *run_;
}

qint64 SyncBase::userSOAPErrorCode() const
{
    return run_->soapErrorCode();
}

float SyncBase::currentStage() const
{
    return run_->currentStage();
}

const std::optional<RequestError>& SyncBase::error() const
{
    return run_->reportedError();
}

// --- entries that start a run, a login or a reload ---

void SyncBase::executeSynchronization()
{
    executeSynchronizationStartStateForDelegate(false, SyncRun::revisionCheck, nullptr);
}

void SyncBase::executeDisplaySynchronizationForDelegate(std::shared_ptr<SyncBaseDelegate> delegate)
{
    executeSynchronizationStartStateForDelegate(true, SyncRun::revisionCheck, std::move(delegate));
}

void SyncBase::executeSynchronizationStartStateForDelegate(bool manual, qint32 startState,
                                                           std::shared_ptr<SyncBaseDelegate> delegate)
{
    if (userIsDemo())
        return;
    if (userID() == placeholderUserId) {
        executeLoginPasswordForDelegate(userLogin(), userPassword(), run_->shellLoginDelegate());
        return;
    }
    if (!signSyncOn()) {
        if (manual)
            SyncRun::alertRunAlreadyActive();
        return;
    }
    run_->start(manual, startState, std::move(delegate));
}

void SyncBase::executeLoginPasswordForDelegate(const QString& email, const QString& password,
                                               std::shared_ptr<SyncBaseDelegate> delegate)
{
    if (!signSyncOn())
        return; // a run or login is active: the delegate hears nothing
    run_->startLogin(email, password, std::move(delegate));
}

void SyncBase::executeReloadCurrentUserData(std::shared_ptr<SyncBaseDelegate> delegate)
{
    // The flag is taken before anything is cleared: a run would otherwise write between stages.
    if (!signSyncOn()) {
        SyncRun::alertRunAlreadyActive();
        return;
    }
    run_->startReload(std::move(delegate));
}
