/*
 * Joins three Localized lookups and one Localization::format call that fills in a host argument;
 * the flag picks which language-name key is looked up.
 */
#include "platform/Localization.h"

QString shown(bool russian)
{
    const QString title = Localized(QStringLiteral("Settings")); // "Старое" in a comment is no text
    const QString failure = Localization::format(QStringLiteral("NoServiceAnswers"), {QStringLiteral("host")});
    return Localized(russian ? QStringLiteral("Russian")
                             : QStringLiteral("English")) +
        title + failure;
}
