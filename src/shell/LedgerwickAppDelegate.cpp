/*
 * Chooses the window's root and drives automatic synchronisation through the hooks.
 * setWindowRootView stops the timer, then either shows the login screen (dropping any pending
 * service message) or shows the main screen with the SMS introduction or the service message,
 * imports widget payments, checks the pasteboard and restarts the timer. On resigning, the time is
 * recorded, the timer stops and the lock lays its cover. On becoming active, the seconds away go
 * to the lock first, then come the pasteboard, the timer and the balance refresh.
 */
#include "shell/LedgerwickAppDelegate.h"

#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "shell/LockOperations.h"
#include "shell/LockSettings.h"
#include "shell/MainScreenEntries.h"
#include "shell/SyncTimerRules.h"
#include "shell/WindowRoots.h"
#include "store/common/StoreEvents.h"
#include "sync/intake/PasteboardSmsQueue.h"

#include <optional>

LedgerwickAppDelegate::LedgerwickAppDelegate(WindowRoots& roots, MainScreenEntries& entries, LockOperations& lock,
                                             Hooks hooks)
    : roots_(roots)
    , entries_(entries)
    , lock_(lock)
    , hooks_(std::move(hooks))
{
    // Each tick of the timer runs one synchronisation, every `*period` seconds as set by
    // initUpdateTimer.
    QObject::connect(&timerSync_, &QTimer::timeout, [this] { hooks_.executeSynchronization(); });
    lock_.setCoverRemoved([this] { checkWhatsNewAfterBackground(); });
}

LedgerwickAppDelegate::~LedgerwickAppDelegate()
{
    // Clears the callback so the lock no longer calls into this object once it is gone.
    lock_.setCoverRemoved({});
}

void LedgerwickAppDelegate::setWindowRootView()
{
    stopUpdateTimer();
    if (currentUserIdentString().isEmpty()) {
        if (hooks_.stopWhatsNew)
            hooks_.stopWhatsNew();
        roots_.setLoginViewAsRoot();
        return;
    }
    roots_.setMainScreenAsRoot();
    // The SMS introduction is checked only when its hook is set. When it is shown, it takes the
    // place of the service message.
    if (hooks_.showNewSmsFeature && newSmsFeature_.showNewSmsFeatureScreen(currentUserIdentString()))
        hooks_.showNewSmsFeature();
    else
        showWhatsNew();
    hooks_.loadWidgetOperations();
    executePasteboardSynchronization();
    initUpdateTimer();
}

void LedgerwickAppDelegate::initUpdateTimer()
{
    stopUpdateTimer();
    periodOfSync_ = hooks_.interval();
    const std::optional<int> period = SyncTimerRules::timerPeriod(currentUserIdentString(), periodOfSync_);
    // With no period, the timer stays stopped and no synchronisation starts now. Otherwise one
    // runs at once and then every period.
    if (!period)
        return;
    hooks_.executeSynchronization();
    timerSync_.start(std::chrono::seconds(*period));
}

void LedgerwickAppDelegate::stopUpdateTimer()
{
    timerSync_.stop();
}

void LedgerwickAppDelegate::executePasteboardSynchronization()
{
    if (PasteboardSmsQueue::wantsPasteboard())
        hooks_.synchronizePasteboardText(hooks_.pasteboardText());
}

void LedgerwickAppDelegate::pasteboardChanged()
{
    if (active_)
        executePasteboardSynchronization();
}

void LedgerwickAppDelegate::checkWhatsNewAfterBackground()
{
    // Runs once per return from the background; with a passcode lock the flag stays set.
    if (!enteredBackgroundFlag_ || LockSettings::configuredLocks().passcode)
        return;
    enteredBackgroundFlag_ = false;
    showWhatsNew();
}

void LedgerwickAppDelegate::showWhatsNew()
{
    if (roots_.isMainScreenRoot() && hooks_.startWhatsNew)
        hooks_.startWhatsNew();
}

void LedgerwickAppDelegate::applicationWillResignActive()
{
    active_ = false;
    timePassCode_ = Clock::shared().now().toSecsSinceEpoch();
    stopUpdateTimer();
    lock_.applicationWillResignActive();
}

void LedgerwickAppDelegate::applicationDidEnterBackground()
{
    if (SyncTimerRules::synchronizesOnEnteringBackground(currentUserIdentString(), hooks_.interval()))
        hooks_.executeSynchronization();
    enteredBackgroundFlag_ = true;
}

void LedgerwickAppDelegate::applicationWillEnterForeground()
{
    hooks_.updateSettings();
}

void LedgerwickAppDelegate::applicationDidBecomeActive()
{
    std::optional<double> secondsAway;
    // Milliseconds give the fraction, but the stored time is truncated to whole seconds. For
    // example, resigning at 1000.7 s stores 1000; becoming active at 1012.5 s gives 12.5.
    if (timePassCode_ != 0)
        secondsAway = Clock::shared().now().toMSecsSinceEpoch() / 1000.0 - double(timePassCode_);
    // The lock decides before `active_` is set and before the timer and the pasteboard check
    // start.
    lock_.applicationDidBecomeActive(secondsAway);
    active_ = true;
    executePasteboardSynchronization();
    initUpdateTimer();
    // The balance screen's own refresh imports the payments when it starts one.
    if (entries_.refreshBalanceController())
        hooks_.loadWidgetOperations();
}

void LedgerwickAppDelegate::applicationSignificantTimeChange()
{
    // A clock or date change is passed on to the store as a date update.
    StoreEvents::shared().announceUpdateDate();
}
