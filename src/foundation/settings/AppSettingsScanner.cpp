/*
 * Keeps the application's "Settings" dictionary in the standard user defaults and a cache of the
 * values read from it. setDefaultDictionary fills keys that are missing from the JSON defaults
 * list; on a first launch it first moves the older top-level keys into the dictionary.
 * updateSettings then rebuilds the whole cache under one lock and applies the language, and
 * updateServerAdress picks the service address. The defaults list is loaded again from its path on
 * every lookup.
 */
#include "foundation/settings/AppSettingsScanner.h"

#include "entry/sharedstore/WidgetUserDefaults.h"
#include "foundation/GlobalState.h"
#include "platform/PropertyListFile.h"
#include "platform/UserDefaults.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <array>

namespace {

const QString settingsKey = QStringLiteral("Settings");
const QString languageKey = QStringLiteral("language");
const QString addressKey = QStringLiteral("url_adress");

// The keys of the older layout, once kept at the top level of the user defaults.
const std::array<QString, 5> legacyKeys = {QStringLiteral("sync_time"), QStringLiteral("bgSync"), addressKey,
                                           QStringLiteral("rememberChoices"), QStringLiteral("password")};
// The keys the defaults list may fill in.
const std::array<QString, 6> defaultedKeys = {
    QStringLiteral("sync_time"), QStringLiteral("password"),        addressKey,
    QStringLiteral("bgSync"),    QStringLiteral("rememberChoices"), QStringLiteral("isPassCode")};

// Guards listPath, which a test may change while other threads read it.
std::mutex pathMutex;
QString listPath = QStringLiteral(":/settings/Root.json");

// Loads the file on every call; a file that cannot be loaded yields an empty list.
QVariantList defaultsEntries()
{
    const QString path = AppSettingsScanner::defaultsListPath();
    return PropertyListFile::load(path).value_or(QVariantMap{}).value(QStringLiteral("PreferenceSpecifiers")).toList();
}

// The first entry whose "Key" matches wins; no match gives an invalid QVariant, which reads as an
// empty string or false.
QVariant defaultFor(const QString& key)
{
    for (const QVariant& item : defaultsEntries()) {
        const QVariantMap entry = item.toMap();
        if (entry.value(QStringLiteral("Key")).toString() == key)
            return entry.value(QStringLiteral("DefaultValue"));
    }
    return {};
}

// Copies only the legacy keys that exist, then removes all five from the top level, so the move
// happens once.
void migrateLegacyKeys(QVariantMap& settings)
{
    UserDefaults& defaults = UserDefaults::standard();
    for (const QString& key : legacyKeys) {
        if (defaults.contains(key))
            settings.insert(key, defaults.value(key));
    }
    for (const QString& key : legacyKeys)
        defaults.removeObjectForKey(key);
}

} // namespace

// A function-local static, created on first use.
AppSettingsScanner& AppSettingsScanner::sharedAppSettings()
{
    static AppSettingsScanner settings;
    return settings;
}

AppSettingsScanner::AppSettingsScanner() = default;

QString AppSettingsScanner::defaultsListPath()
{
    std::lock_guard<std::mutex> hold(pathMutex);
    return listPath;
}

void AppSettingsScanner::setDefaultsListPath(const QString& path)
{
    std::lock_guard<std::mutex> hold(pathMutex);
    listPath = path;
}

void AppSettingsScanner::setDefaultDictionary()
{
    UserDefaults& defaults = UserDefaults::standard();
    // A first launch is one with no "Settings" key at all; an empty dictionary stored under it
    // does not count.
    const bool firstLaunch = !defaults.contains(settingsKey);
    QVariantMap settings = defaults.dictionaryForKey(settingsKey);
    if (firstLaunch)
        migrateLegacyKeys(settings);
    for (const QVariant& item : defaultsEntries()) {
        const QVariantMap entry = item.toMap();
        const QString key = entry.value(QStringLiteral("Key")).toString();
        if (settings.contains(key))
            continue; // a value already present is never overwritten
        if (key == languageKey) {
            // Always Russian at first: the list's own value for the language is not used.
            settings.insert(languageKey, QStringLiteral("ru"));
            write(&Cached::language, QStringLiteral("ru"));
        } else if (std::find(defaultedKeys.begin(), defaultedKeys.end(), key) != defaultedKeys.end()) {
            settings.insert(key, entry.value(QStringLiteral("DefaultValue")));
        }
    }
    // The whole dictionary is written back even when nothing was added, then synchronised.
    defaults.setValue(settingsKey, settings);
    defaults.synchronize();
}

void AppSettingsScanner::updateSettings()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.synchronize();
    const QVariantMap settings = defaults.dictionaryForKey(settingsKey);

    // A fresh Cached is filled and swapped in under one lock, so readers never see a mix of old
    // and new values.
    Cached fresh;
    // Periods come from the current cache, so a value set with setPeriods survives a reload.
    fresh.periods = periods();
    fresh.language = settings.value(languageKey).toString();
    if (settings.contains(languageKey)) {
        // The second language is "ru" only for "ru" and "en" for anything else: a stored "de"
        // gives {"de", "en"} and the widget gets "en".
        const QString second = fresh.language == QLatin1String("ru") ? QStringLiteral("ru") : QStringLiteral("en");
        defaults.setValue(QStringLiteral("AppleLanguages"), QStringList{fresh.language, second});
        WidgetUserDefaults::setLanguage(second);
    }
    fresh.isPassCode = settings.value(QStringLiteral("isPassCode")).toBool();
    fresh.isTouchId = settings.value(QStringLiteral("isTouchId")).toBool();
    // A period index the system never writes reads as off.
    const qsizetype index = settings.value(QStringLiteral("sync_time")).toLongLong();
    // With the default periods, sync_time 3 gives 300 seconds, while 7 or -1 falls outside the
    // list and gives 0.
    fresh.interval = index >= 0 && index < fresh.periods.size() ? fresh.periods.at(index) : 0;
    fresh.isPasswordRemember = settings.value(QStringLiteral("password")).toBool();
    // An interval of -1 (one run on entering the background) also counts as background sync.
    fresh.isBackgroundSync = fresh.interval != 0; // "bgSync" has no effect
    fresh.isRememberChoices = settings.value(QStringLiteral("rememberChoices")).toBool();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        cached_ = fresh;
    }
    // A second synchronize, after the "AppleLanguages" write, before the user's settings are
    // reloaded.
    defaults.synchronize();
    reloadUserSettings();
}

void AppSettingsScanner::updateServerAdress()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.synchronize();
    // An address given at start is used as it is, with no http-to-https replacement.
    QString address = serverAddressGivenAtStart();
    if (address.isEmpty()) {
        address = defaults.dictionaryForKey(settingsKey).value(addressKey).toString();
        const QString secure = defaultServerAddress();
        if (secure.startsWith(QLatin1String("https://")) && address == QStringLiteral("http://") + secure.mid(8))
            address = secure;
    }
    setServerAddress(address);
}

QString AppSettingsScanner::serverAddressGivenAtStart()
{
    // `--server` hands its address on through the same variable.
    return qEnvironmentVariable("LEDGERWICK_SERVER");
}

QString AppSettingsScanner::defaultServerAddress()
{
    return defaultFor(addressKey).toString();
}

void AppSettingsScanner::resetLanguage(const QString& language)
{
    setLanguage(language);
    UserDefaults::standard().setValue(languageKey, language);
    updateSettings();
}

QList<int> AppSettingsScanner::periods() const
{
    return read(&Cached::periods);
}

QString AppSettingsScanner::language() const
{
    return read(&Cached::language);
}
int AppSettingsScanner::interval() const
{
    return read(&Cached::interval);
}
bool AppSettingsScanner::isPasswordRemember() const
{
    return read(&Cached::isPasswordRemember);
}
bool AppSettingsScanner::isBackgroundSync() const
{
    return read(&Cached::isBackgroundSync);
}
bool AppSettingsScanner::isRememberChoices() const
{
    return read(&Cached::isRememberChoices);
}
bool AppSettingsScanner::isPassCode() const
{
    return read(&Cached::isPassCode);
}
bool AppSettingsScanner::isTouchId() const
{
    return read(&Cached::isTouchId);
}

void AppSettingsScanner::setIsPassCode(bool on)
{
    write(&Cached::isPassCode, on);
}

void AppSettingsScanner::setIsTouchId(bool on)
{
    write(&Cached::isTouchId, on);
}

void AppSettingsScanner::setInterval(int seconds)
{
    write(&Cached::interval, seconds);
}

void AppSettingsScanner::setIsBackgroundSync(bool on)
{
    write(&Cached::isBackgroundSync, on);
}

void AppSettingsScanner::setLanguage(const QString& language)
{
    write(&Cached::language, language);
}

void AppSettingsScanner::setPeriods(const QList<int>& periods)
{
    write(&Cached::periods, periods);
}

void AppSettingsScanner::setIsPasswordRemember(bool on)
{
    write(&Cached::isPasswordRemember, on);
    // Unlike the other setters, this one also writes the top-level "password" and synchronises;
    // the "password" inside "Settings" is untouched.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(QStringLiteral("password"), on);
    defaults.synchronize();
}

AppSettingsScanner::Account AppSettingsScanner::demoAccount()
{
    // Either value is an empty string when the defaults list lacks it.
    return {defaultFor(QStringLiteral("demoLogin")).toString(), defaultFor(QStringLiteral("demoPassword")).toString()};
}
