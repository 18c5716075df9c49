#include "shell/LockOperations.h"

#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "shell/LockScreens.h"
#include "shell/LockSettings.h"

#include <QTimer>

namespace {

// The answer settles on the main thread a moment after it came, as the reader's own prompt goes.
constexpr int settleMs = 100;

} // namespace

LockOperations::LockOperations(LockScreens& screens, Authenticator& authenticator, std::function<void(int)> exitProcess,
                               bool tablet)
    : screens_(screens)
    , authenticator_(authenticator)
    , exitProcess_(std::move(exitProcess))
    , tablet_(tablet)
{
}

void LockOperations::removeBackgroundView()
{
    screens_.removeBackgroundView();
    if (coverRemoved_)
        coverRemoved_();
}

void LockOperations::pinCodeEnabled()
{
    // The passcode view stays until its code is entered: it is the check now.
    checkUnanswered_ = false;
    screens_.invokePassCodeView();
}

// The login stack is the window's first root, so there is no front screen left to replace
// after a check: the cover going away shows whatever root the window has. The cover is laid
// while the reader is asked about, so nothing shows before the lock has decided.
void LockOperations::touchIdEnabled()
{
    screens_.setBackgroundView();
    if (checking_)
        return; // the check under way answers for this one
    whenReaderAnswers([this] { evaluate([this] { removeBackgroundView(); }); }, [this] { removeBackgroundView(); });
}

void LockOperations::pinAndTouchIdBothEnabled()
{
    const auto passCodeAfterCover = [this] {
        removeBackgroundView();
        pinCodeEnabled();
    };
    screens_.setBackgroundView();
    if (checking_)
        return;
    whenReaderAnswers([this, passCodeAfterCover] { evaluate(passCodeAfterCover); }, passCodeAfterCover);
}

void LockOperations::whenReaderAnswers(std::function<void()> available, std::function<void()> unavailable)
{
    checking_ = true;
    checkUnanswered_ = false;
    authenticator_.canEvaluatePolicy(
        this, [this, available = std::move(available), unavailable = std::move(unavailable)](bool canEvaluate) {
            if (canEvaluate) {
                available();
                return;
            }
            checking_ = false;
            unavailable();
        });
}

void LockOperations::evaluate(std::function<void()> then)
{
    authenticator_.evaluatePolicy(Localized(QStringLiteral("Please authorize")),
                                  [this, then = std::move(then)](Authenticator::Result result) {
                                      MainQueue::async(this, [this, then, result] {
                                          QTimer::singleShot(settleMs, this, [this, then, result] {
                                              checking_ = false;
                                              switch (result) {
                                              case Authenticator::Result::success:
                                                  then();
                                                  break;
                                              case Authenticator::Result::authenticationFailed:
                                              case Authenticator::Result::userCancel:
                                                  exitProcess_(1);
                                                  break;
                                              case Authenticator::Result::otherFailure:
                                                  // The cover stays, and the next activation asks
                                                  // again whatever the time away.
                                                  checkUnanswered_ = true;
                                                  break;
                                              }
                                          });
                                      });
                                  });
}

void LockOperations::apply(const std::vector<ActivationLockTable::Step>& steps)
{
    if (checking_)
        return; // the check's answer decides what comes after the cover
    for (const ActivationLockTable::Step step : steps) {
        switch (step) {
        case ActivationLockTable::Step::removeBackgroundView:
            removeBackgroundView();
            break;
        case ActivationLockTable::Step::pinCodeEnabled:
            pinCodeEnabled();
            break;
        case ActivationLockTable::Step::touchIdEnabled:
            touchIdEnabled();
            break;
        case ActivationLockTable::Step::pinAndTouchIdBothEnabled:
            pinAndTouchIdBothEnabled();
            break;
        }
    }
}

void LockOperations::applicationWillResignActive()
{
    const ActivationLockTable::Locks locks = LockSettings::configuredLocks();
    if ((locks.passcode || locks.touchId) && !screens_.isPassCodeViewShown())
        screens_.setBackgroundView();
}

void LockOperations::applicationDidBecomeActive(std::optional<double> secondsAway)
{
    LockSettings::switchOffPassCodeWithoutCode();
    apply(ActivationLockTable::stepsFor(LockSettings::configuredLocks(), secondsAway, tablet_, checkUnanswered_));
}
