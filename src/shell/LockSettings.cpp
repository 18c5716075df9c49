/*
 * Reads the configured locks from the shared settings, the stored passcode and the defaults, and
 * switches off a lock that the settings claim but that cannot work. Each repair writes both to the
 * stored "Settings" map and to the shared settings object, so the stored settings and the running
 * process agree.
 */
#include "shell/LockSettings.h"

#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Authenticator.h"
#include "platform/UserDefaults.h"
#include "shell/PassCodeStore.h"

#include <QCoreApplication>

namespace {

void storeSetting(const QString& name, const QVariant& value)
{
    // The whole "Settings" map is read, changed and written back inside the update callback, so
    // its other keys are kept and only `name` is replaced or added.
    UserDefaults::standard().update(QStringLiteral("Settings"), [&](const QVariant& stored) {
        QVariantMap settings = stored.toMap();
        settings.insert(name, value);
        return QVariant(settings);
    });
}

} // namespace

ActivationLockTable::Locks LockSettings::configuredLocks()
{
    const AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    // Either source turns a lock on, so a switch left by the settings screen counts, and so does a
    // code or flag left by an older version.
    return {settings.isPassCode() || PassCodeStore::isSet(),
            settings.isTouchId() || UserDefaults::standard().boolForKey(QStringLiteral("isTouchId"))};
}

void LockSettings::switchOffPassCodeWithoutCode()
{
    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    // There is nothing to repair when the switch is already off or a code exists.
    if (!settings.isPassCode() || PassCodeStore::isSet())
        return;
    // Both the stored map and the in-memory settings are switched off, so the next read agrees
    // with the current process.
    storeSetting(QStringLiteral("isPassCode"), false);
    settings.setIsPassCode(false);
}

void LockSettings::switchOffTouchIdWhenUnavailable(Authenticator& authenticator)
{
    if (!AppSettingsScanner::sharedAppSettings().isTouchId())
        return;
    // Only the process-wide settings are touched, so the application is the answer's context.
    authenticator.canEvaluatePolicy(QCoreApplication::instance(), [](bool canEvaluate) {
        if (canEvaluate)
            return;
        // The stored switch is written as the number 0, and the shared settings are then told to
        // update instead of being set directly.
        storeSetting(QStringLiteral("isTouchId"), 0);
        AppSettingsScanner::sharedAppSettings().updateSettings();
    });
}
