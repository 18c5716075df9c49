// The run's making and what it shows and tells: its parts made and dropped on the engine's queue,
// the network check before a run, the progress bar, the status texts (through the translation
// tables; in the wait alert while logging in), and the delegate.
#include "sync/engine/SyncRun.h"

#include "foundation/AlertHelper.h"
#include "foundation/UserStateKeys.h"
#include "foundation/WaitIndicatorAlert.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "smsimport/core/SmsSynchronization.h"
#include "sync/engine/LocalChangesSender.h"
#include "sync/engine/PlaceIconRequests.h"
#include "sync/engine/ReachabilityWatcher.h"
#include "sync/engine/RunClaim.h"
#include "sync/engine/ServerChangesReceiver.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncCDFacade.h"
#include "sync/engine/SyncShellActions.h"
#include "sync/engine/SyncStatusDisplay.h"
#include "sync/protocol/SOAPRequestDataProvider.h"

#include <QCoreApplication>

SyncRun::SyncRun(SyncBase& engine)
    : engine_(engine)
    , runFlag_(engine.runFlag_)
    , credentials_(engine.credentials_)
    , dbqueue_(&engine.dbqueue())
    , dbManager_(&engine.dbManager())
    , waitAlert_(std::make_unique<WaitIndicatorAlert>(nullptr, WaitIndicatorAlert::CancelAction()))
{
    // Without an application instance, the object stays on the thread it was made on.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread()); // the engine may be made on any thread
    // The parts are made on the engine's queue, where the destructor also drops them.
    dbqueue_->sync([&] {
        smsSynchronization_ = std::make_unique<SmsSynchronization>(*dbManager_);
        receiver_ = std::make_unique<ServerChangesReceiver>(*dbManager_, this, dbqueue_);
        sender_ = std::make_unique<LocalChangesSender>(*dbManager_, this, dbqueue_);
        placeIcons_ = std::make_unique<PlaceIconRequests>(*dbManager_);
    });
}

SyncRun::~SyncRun()
{
    // Everything that lives on the engine's queue goes there.
    dbqueue_->sync([&] {
        // This must come before placeIcons_.reset(), because stopRequests dereferences
        // placeIcons_. Stopping first also keeps answers from reaching parts that are being
        // dropped.
        stopRequests();
        providersPool_.clearSequence();
        receivePool_.clearSequence();
        placeIcons_.reset();
        sender_.reset();
        receiver_.reset();
        smsSynchronization_.reset();
        claim_.reset();
    });
}

void SyncRun::stopRequests()
{
    providersPool_.dataProvidersStopConnection();
    receivePool_.dataProvidersStopConnection();
    // placeIcons_ is set from the constructor until the destructor resets it, so it is not null
    // here.
    placeIcons_->stopPlaceIconsRequests();
}

std::shared_ptr<SyncBaseDelegate> SyncRun::shellLoginDelegate() const
{
    // The aliasing constructor points at the login delegate but shares ownership with
    // shellActions_, so the shell actions outlive any holder of the delegate.
    return shellActions_ ? std::shared_ptr<SyncBaseDelegate>(shellActions_, shellActions_->loginDelegate()) : nullptr;
}

void SyncRun::alertRunAlreadyActive()
{
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(Localized(QStringLiteral("Synchronization")),
                                                                    Localized(QStringLiteral("SyncAlreadyRunning")),
                                                                    Localized(QStringLiteral("OK")), {});
}

// --- services ---

bool SyncRun::checkNetworkPresence()
{
    // The code is cleared on every check, whether or not the network is there.
    soapErrorCode_ = 0;
    if (ReachabilityWatcher::isReachable()) {
        engine_.userStateRemoveValueForKey(UserStateKeys::errorText);
        return true;
    }
    engine_.signSyncOff();
    engine_.userStateSetValueForKey(UserStateKeys::errorText, Localized(QStringLiteral("Network is not available")));
    MainQueue::async(this, [this] {
        // statusDisplay_ is checked when the main thread runs the lambda, not when it is posted.
        if (statusDisplay_)
            statusDisplay_->flashSyncResult();
    });
    return false;
}

void SyncRun::setProgress(float step)
{
    // The step is scaled to the display's 0..1 range, so step 6 shows 0.4 and step 15 shows a full
    // bar.
    const float stage = step / 15.0f;
    // The stage is stored at once on the calling thread, so a following setProgress(RunProgress)
    // compares against it before the main thread has shown it.
    currentStage_ = stage;
    MainQueue::async(this, [this, stage] {
        if (statusDisplay_)
            statusDisplay_->showProgress(stage);
    });
}

void SyncRun::setProgress(RunProgress progress)
{
    // If the bar has already passed this step (for example, stage 0.5 against step 6, which is
    // 0.4), laterPass is shown instead. An equal stage keeps the step.
    setProgress(currentStage() > progress.step / 15.0f ? progress.laterPass : progress.step);
}

void SyncRun::indicateSyncTitleMessage(const QString& title, const QString& message)
{
    // While logging in, the texts go to the wait alert instead of the status label.
    if (engine_.isLogining()) {
        waitAlert_->setTitleMessage(Localized(title), Localized(message));
        return;
    }
    indicateSyncMessage(message);
}

void SyncRun::indicateSyncMessage(const QString& message)
{
    const QString text = Localized(message);
    if (engine_.isLogining()) {
        // The alert keeps its current title; only the message changes.
        waitAlert_->setTitleMessage(waitAlert_->title(), text);
        return;
    }
    MainQueue::async(this, [this, text] {
        if (statusDisplay_)
            statusDisplay_->showStatusMessage(text, colorLabelDisplayStatus_);
    });
}

std::shared_ptr<SyncBaseDelegate> SyncRun::delegate() const
{
    // The delegate is set from startLogin's caller and read on the queue, so both sides take the
    // lock.
    std::lock_guard hold(delegateMutex_);
    return delegate_;
}

void SyncRun::setDelegate(std::shared_ptr<SyncBaseDelegate> delegate)
{
    std::lock_guard hold(delegateMutex_);
    delegate_ = std::move(delegate);
}

void SyncRun::callDelegate(bool success)
{
    // The delegate is taken once under the lock, so one set afterwards does not get this call.
    auto target = delegate();
    if (!target)
        return;
    // The error is captured now, and reportedError_ is written on the main thread just before the
    // delegate is called.
    MainQueue::async(this, [this, target, success, failure = state_.error] {
        reportedError_ = failure;
        target->syncBaseDidExecute(engine_, success);
    });
}

void SyncRun::startRequest(const std::function<void(SOAPRequestDataProvider&)>& request)
{
    auto provider = std::make_shared<SOAPRequestDataProvider>(this, dbqueue_);
    // The caller fills in the provider before the pool takes it and starts it.
    request(*provider);
    providersPool_.addDataProviderAndStart(std::move(provider));
}

SyncCDFacade& SyncRun::placeLists()
{
    // The shared front is made only when first needed: it opens the default store.
    return placeLists_ ? *placeLists_ : SyncCDFacade::sharedSyncCDFacade();
}
