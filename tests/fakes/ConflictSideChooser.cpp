/*
 * Installs itself as the shared alert presenter while alive and, instead of showing an alert,
 * presses at once each button whose title is the localized text for the chosen side, counting the
 * presses.
 */
#include "fakes/ConflictSideChooser.h"

#include "platform/Localization.h"

ConflictSideChooser::ConflictSideChooser(Side side)
    : side_(side)
{
    AlertPresenter::setShared(this);
}

ConflictSideChooser::~ConflictSideChooser()
{
    AlertPresenter::setShared(nullptr);
}

AlertPresenter::AlertId ConflictSideChooser::present(const AlertRequest& request)
{
    const QString wanted = Localized(side_ == Side::local        ? QStringLiteral("SyncConflictLocalSide")
                                         : side_ == Side::server ? QStringLiteral("SyncConflictServerSide")
                                                                 : QStringLiteral("Cancel"));
    // Each matching button that has an action is pressed. An alert with no match is left
    // unanswered but still gets the next id.
    for (const AlertButton& button : request.buttons) {
        if (button.title == wanted && button.action) {
            ++answered_;
            button.action({});
            if (whenAnswered_)
                whenAnswered_();
        }
    }
    return ++shown_;
}

void ConflictSideChooser::dismiss(AlertId, const std::function<void()>& completion)
{
    if (completion)
        completion();
}
