/*
 * Decides whether the SMS import introduction is due, at most once per process and once per user,
 * and keeps the per-user mark in the user's state dictionary.
 */
#include "shell/NewSmsFeatureOnce.h"

#include "foundation/UserStateDictionary.h"

namespace {

const QString shownKey = QStringLiteral("showNewSmsFeatureScreen");

} // namespace

bool NewSmsFeatureOnce::showNewSmsFeatureScreen(const QString& identString)
{
    if (askedInThisProcess_)
        return false;
    // The flag is set before any check, so even a `false` answer uses up this process's one
    // chance.
    askedInThisProcess_ = true;
    const QVariantMap state = UserStateDictionary::dictionary(identString);
    // With no dictionary yet, the screen is shown but no mark is written.
    if (state.isEmpty())
        return true;
    if (state.contains(shownKey))
        return false;
    UserStateDictionary::setValueForKey(identString, shownKey, 1);
    return true;
}
