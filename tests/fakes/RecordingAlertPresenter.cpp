/*
 * Records each presented alert in an ordered map under ids counting up from 1, so all() and
 * visible() list them oldest first. Updates rewrite the stored title and message and extend the
 * history. Dismissing or pressing only marks an entry, never erases it, so closed alerts stay
 * readable.
 */
#include "fakes/RecordingAlertPresenter.h"

#include <stdexcept>

RecordingAlertPresenter::RecordingAlertPresenter()
{
    AlertPresenter::setShared(this);
}

RecordingAlertPresenter::~RecordingAlertPresenter()
{
    AlertPresenter::setShared(nullptr);
}

AlertPresenter::AlertId RecordingAlertPresenter::present(const AlertRequest& request)
{
    const AlertId id = next_++;
    // The history starts with the first message, so an alert never updated has exactly one entry.
    shown_[id] = Shown{request, false, {request.message}};
    return id;
}

void RecordingAlertPresenter::update(AlertId id, const QString& title, const QString& message)
{
    auto it = shown_.find(id);
    // An unknown id is ignored here, while dismiss() still runs its completion for one.
    if (it == shown_.end())
        return;
    it->second.request.title = title;
    it->second.request.message = message;
    it->second.messages.append(message);
}

void RecordingAlertPresenter::dismiss(AlertId id, const std::function<void()>& completion)
{
    auto it = shown_.find(id);
    if (it != shown_.end())
        it->second.dismissed = true;
    if (completion)
        completion();
}

std::vector<AlertPresenter::AlertId> RecordingAlertPresenter::all() const
{
    std::vector<AlertId> ids;
    for (const auto& [id, shown] : shown_)
        ids.push_back(id);
    return ids;
}

std::vector<AlertPresenter::AlertId> RecordingAlertPresenter::visible() const
{
    std::vector<AlertId> ids;
    for (const auto& [id, shown] : shown_) {
        if (!shown.dismissed)
            ids.push_back(id);
    }
    return ids;
}

const AlertRequest& RecordingAlertPresenter::alert(AlertId id) const
{
    // std::map::at throws std::out_of_range for an id that was never presented.
    return shown_.at(id).request;
}

const QStringList& RecordingAlertPresenter::messages(AlertId id) const
{
    return shown_.at(id).messages;
}

void RecordingAlertPresenter::press(AlertId id, const QString& buttonTitle, const QStringList& fieldTexts)
{
    Shown& shown = shown_.at(id);
    for (const AlertButton& button : shown.request.buttons) {
        if (button.title != buttonTitle)
            continue;
        // Marked dismissed before the action runs, so an action that looks at alerts already sees
        // this one closed. Only the first button with that title is pressed.
        shown.dismissed = true;
        if (button.action)
            button.action(fieldTexts);
        return;
    }
    throw std::invalid_argument("no such button: " + buttonTitle.toStdString());
}
