/*
 * Shows and hides an own-window alert through AlertPresenter, always on the main queue. Setters
 * store the texts and the flag under the mutex, then queue main-thread work. That work tracks
 * whether an alert is up and whether a dismissal is under way, and re-shows it once the dismissal
 * completes when asked. Every queued closure holds the shared State, so it still runs after the
 * object is destroyed.
 */
#include "foundation/WaitIndicatorAlert.h"

#include "platform/AlertPresenter.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"

#include <mutex>
#include <optional>

// Shared by the object and every queued closure, so it lives until the last one ends.
struct WaitIndicatorAlert::State {
    // Set from any thread, read when the alert is built.
    mutable std::mutex mutex;
    QString title;
    QString message;
    bool cancelable = false;
    QPointer<QObject> target;
    CancelAction action;

    // Main thread only.
    std::optional<AlertPresenter::AlertId> shownId;
    // True between asking the presenter to dismiss and its completion call.
    bool dismissing = false;
    // Ask for a show as soon as the current dismissal completes.
    bool showWhenGone = false;
};

namespace {

using State = std::shared_ptr<WaitIndicatorAlert::State>;

// Reads the texts and the flag under the mutex, so a request never mixes two setter calls.
AlertRequest buildRequest(const State& state)
{
    std::lock_guard<std::mutex> hold(state->mutex);
    AlertRequest request;
    request.title = state->title;
    request.message = state->message;
    request.ownWindow = true;
    // The button needs the flag, a live target and an action; otherwise the alert has no button.
    if (state->cancelable && state->target && state->action) {
        // The button holds only a weak reference, so a shown alert does not keep the State alive.
        std::weak_ptr<WaitIndicatorAlert::State> weak = state;
        request.buttons.push_back(AlertButton{Localized(QStringLiteral("Cancel")), [weak](const QStringList&) {
                                                  const State alive = weak.lock();
                                                  if (!alive)
                                                      return;
                                                  alive->shownId.reset(); // the tap closed it
                                                  // The action is copied under the lock and called
                                                  // after it is released, so an action that calls the
                                                  // object's getters or setters does not try to lock
                                                  // the same non-recursive mutex again.
                                                  WaitIndicatorAlert::CancelAction action;
                                                  {
                                                      std::lock_guard<std::mutex> hold(alive->mutex);
                                                      if (alive->target)
                                                          action = alive->action;
                                                  }
                                                  if (action)
                                                      action();
                                              }});
    }
    return request;
}

void showOnMain(const State& state)
{
    // A show during a dismissal waits for the dismissal's completion instead of presenting a
    // second alert.
    if (state->dismissing) {
        state->showWhenGone = true;
        return;
    }
    AlertPresenter* presenter = AlertPresenter::shared();
    // Already shown: nothing. No presenter: nothing is shown and shownId stays empty.
    if (state->shownId || !presenter)
        return;
    state->shownId = presenter->present(buildRequest(state));
}

void dismissOnMain(const State& state)
{
    AlertPresenter* presenter = AlertPresenter::shared();
    if (!state->shownId || state->dismissing)
        return;
    // Without a presenter the id is forgotten, so a later show can present again.
    if (!presenter) {
        state->shownId.reset();
        return;
    }
    state->dismissing = true;
    // The completion captures the State itself, keeping it alive until the presenter reports the
    // alert gone.
    presenter->dismiss(*state->shownId, [state] {
        state->shownId.reset();
        state->dismissing = false;
        // Clears the request and re-shows in one step, so the completion shows at most once.
        if (std::exchange(state->showWhenGone, false))
            showOnMain(state);
    });
}

} // namespace

WaitIndicatorAlert::WaitIndicatorAlert(const QString& title, const QString& message, QObject* cancelTarget,
                                       CancelAction cancelAction)
    : WaitIndicatorAlert(cancelTarget, std::move(cancelAction))
{
    {
        std::lock_guard<std::mutex> hold(state_->mutex);
        state_->title = title;
        state_->message = message;
    }
    alertShow();
}

WaitIndicatorAlert::WaitIndicatorAlert(QObject* target, CancelAction cancelAction)
    : state_(std::make_shared<State>())
{
    // Non-empty placeholders, so the alert gets texts even before a setter is called.
    state_->title = QStringLiteral(" ");
    state_->message = QStringLiteral(" ");
    state_->cancelable = target && cancelAction;
    state_->target = target;
    state_->action = std::move(cancelAction);
}

WaitIndicatorAlert::~WaitIndicatorAlert()
{
    // Only queues the dismissal; the queued closure keeps the State alive after this object is
    // gone.
    dismiss();
}

void WaitIndicatorAlert::alertShow()
{
    MainQueue::async([state = state_] { showOnMain(state); });
}

void WaitIndicatorAlert::setTitleMessageCancelable(const QString& title, const QString& message, bool cancelable)
{
    bool flagChanged = false;
    {
        std::lock_guard<std::mutex> hold(state_->mutex);
        flagChanged = state_->cancelable != cancelable;
        state_->title = title;
        state_->message = message;
        state_->cancelable = cancelable;
    }
    // The texts are copied into the closure, so the update shows this call's texts even if a later
    // call changes them first.
    MainQueue::async([state = state_, flagChanged, title, message] {
        // When nothing is shown, or while a dismissal is under way, the stored texts and flag take
        // effect at the next show.
        if (!state->shownId || state->dismissing)
            return;
        if (flagChanged) {
            // A flag change re-creates the alert, because buildRequest decides on the button only
            // when it builds the request.
            state->showWhenGone = true;
            dismissOnMain(state);
        } else if (AlertPresenter* presenter = AlertPresenter::shared()) {
            presenter->update(*state->shownId, title, message);
        }
    });
}

void WaitIndicatorAlert::setTitleMessage(const QString& title, const QString& message)
{
    // Keeps the current flag, so only the texts change and the alert is updated in place.
    setTitleMessageCancelable(title, message, cancelable());
}

void WaitIndicatorAlert::dismiss()
{
    MainQueue::async([state = state_] {
        // Cancels a re-show that a flag change has asked for, so a dismissal while a dismissal is
        // under way leaves nothing shown.
        state->showWhenGone = false;
        dismissOnMain(state);
    });
}

bool WaitIndicatorAlert::cancelable() const
{
    std::lock_guard<std::mutex> hold(state_->mutex);
    return state_->cancelable;
}

QString WaitIndicatorAlert::title() const
{
    std::lock_guard<std::mutex> hold(state_->mutex);
    return state_->title;
}

QString WaitIndicatorAlert::message() const
{
    std::lock_guard<std::mutex> hold(state_->mutex);
    return state_->message;
}
