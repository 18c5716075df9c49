// The engine object: creation, the current user, the per-user state, the network check, the
// status display and the delegate call. The run and the login are in their own files.
#include "sync/engine/SyncBase.h"

#include "foundation/AlertHelper.h"
#include "foundation/UserIdent.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "foundation/WaitIndicatorAlert.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "smsimport/core/SmsSynchronization.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/CoreDataManage.h"
#include "sync/engine/LocalChangesSender.h"
#include "sync/engine/PlaceIconRequests.h"
#include "sync/engine/ReachabilityWatcher.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/ServiceFaultCode.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncCDFacade.h"
#include "sync/engine/SyncEnvironment.h"
#include "sync/engine/SyncStatusDisplay.h"
#include "sync/protocol/SyncLog.h"

#include <QCoreApplication>

SyncBase& SyncBase::shared()
{
    static SyncBase* engine = new SyncBase(CoreDataManage::defaultStoreDirectory()); // lives with the process
    return *engine;
}

SyncBase::SyncBase(const QString& storeDirectory)
    : mainContext_(std::make_unique<QObject>())
    , waitAlert_(std::make_unique<WaitIndicatorAlert>(nullptr, WaitIndicatorAlert::CancelAction()))
    , dbqueue_(std::make_unique<DispatchQueue>(QStringLiteral("Sync_Queue_for_database")))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        mainContext_->moveToThread(app->thread()); // the engine may be made on any thread
    SyncEnvironment::install(credentials_);
    ReachabilityWatcher::shared();
    dbqueue_->sync([&] {
        dbManager_ = std::make_unique<CoreDataManage>(storeDirectory);
        dbManager_->setContextQueue(dbqueue_.get());
        if (auto opened = dbManager_->open(); !opened)
            storeOpenError_ = opened.error().alertMessage();
        smsSynchronization_ = std::make_unique<SmsSynchronization>(*dbManager_);
        receiver_ = std::make_unique<ServerChangesReceiver>(*dbManager_, this, dbqueue_.get());
        sender_ = std::make_unique<LocalChangesSender>(*dbManager_, this, dbqueue_.get());
        placeIcons_ = std::make_unique<PlaceIconRequests>(*dbManager_);
        refreshUserCache();
    });
}

SyncBase::~SyncBase()
{
    // Everything that lives on the queue goes there, before the queue itself.
    dbqueue_->sync([&] {
        providersPool_.dataProvidersStopConnection();
        receivePool_.dataProvidersStopConnection();
        providersPool_.clearSequence();
        receivePool_.clearSequence();
        placeIcons_.reset();
        sender_.reset();
        receiver_.reset();
        smsSynchronization_.reset();
        dbManager_.reset();
    });
}

void SyncBase::closeStore()
{
    dbqueue_->sync([this] { dbManager_->close(); });
}

void SyncBase::setStatusDisplay(std::shared_ptr<SyncStatusDisplay> display)
{
    statusDisplay_ = std::move(display);
}

void SyncBase::setShellActions(std::shared_ptr<SyncShellActions> actions)
{
    shellActions_ = std::move(actions);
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

void SyncBase::calculateBalance(std::function<void(bool recounted)> done)
{
    dbqueue_->async([this, done = std::move(done)] {
        const StoreStatus recounted = BalanceRecount(*dbManager_).calculateBalance();
        if (!recounted)
            qCWarning(lwSync) << "balances not recounted:" << recounted.error().message;
        MainQueue::async(mainContext_.get(), [done, recountedOk = bool(recounted)] {
            if (done)
                done(recountedOk);
        });
    });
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

// --- services ---

bool SyncBase::checkNetworkPresence()
{
    userSOAPErrorCode_ = 0;
    if (ReachabilityWatcher::isReachable()) {
        userStateRemoveValueForKey(UserStateKeys::errorText);
        return true;
    }
    signSyncOff();
    userStateSetValueForKey(UserStateKeys::errorText, Localized(QStringLiteral("Network is not available")));
    MainQueue::async(mainContext_.get(), [this] {
        if (statusDisplay_)
            statusDisplay_->flashSyncResult();
    });
    return false;
}

void SyncBase::setProgress(float step)
{
    const float stage = step / 15.0f;
    currentStage_ = stage;
    MainQueue::async(mainContext_.get(), [this, stage] {
        if (statusDisplay_)
            statusDisplay_->showProgress(stage);
    });
}

void SyncBase::setProgress(RunProgress progress)
{
    setProgress(currentStage() > progress.step / 15.0f ? progress.laterPass : progress.step);
}

void SyncBase::indicateSyncTitleMessage(const QString& title, const QString& message)
{
    if (isLogining()) {
        waitAlert_->setTitleMessage(Localized(title), Localized(message));
        return;
    }
    indicateSyncMessage(message);
}

void SyncBase::indicateSyncMessage(const QString& message)
{
    const QString text = Localized(message);
    if (isLogining()) {
        waitAlert_->setTitleMessage(waitAlert_->title(), text);
        return;
    }
    MainQueue::async(mainContext_.get(), [this, text] {
        if (statusDisplay_)
            statusDisplay_->showStatusMessage(text, colorLabelDisplayStatus_);
    });
}

std::shared_ptr<SyncBaseDelegate> SyncBase::delegate() const
{
    std::lock_guard hold(delegateMutex_);
    return delegate_;
}

void SyncBase::setDelegate(std::shared_ptr<SyncBaseDelegate> delegate)
{
    std::lock_guard hold(delegateMutex_);
    delegate_ = std::move(delegate);
}

void SyncBase::callDelegate(bool success)
{
    auto target = delegate();
    if (!target)
        return;
    MainQueue::async(mainContext_.get(), [this, target, success, failure = run_.error] {
        reportedError_ = failure;
        target->syncBaseDidExecute(*this, success);
    });
}

void SyncBase::postToScreens(const QString& name)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (MainQueue::isCurrent())
        center.post(name);
    else
        center.postOnMainThread(name);
}

void SyncBase::startRequest(const std::function<void(SOAPRequestDataProvider&)>& request)
{
    auto provider = std::make_shared<SOAPRequestDataProvider>(this, dbqueue_.get());
    request(*provider);
    providersPool_.addDataProviderAndStart(std::move(provider));
}

SyncCDFacade& SyncBase::placeLists()
{
    // The shared front is made only when first needed: it opens the default store.
    return placeLists_ ? *placeLists_ : SyncCDFacade::sharedSyncCDFacade();
}
