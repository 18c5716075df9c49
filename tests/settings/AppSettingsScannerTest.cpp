// The settings store: completing the "Settings" dictionary (with the move from the older
// top-level layout), the cached values, the language and the service address.
#include "foundation/settings/AppSettingsScanner.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "foundation/GlobalState.h"
#include "platform/UserDefaults.h"
#include "support/ScratchDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The bundled list path is restored in SetUp and TearDown, because one test points the shared
// scanner at a missing file.
const QString bundledList = QStringLiteral(":/settings/Root.json");

class AppSettingsScannerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // defaults is the process-wide store, so these keys are removed before each test. Every
        // test then starts as a first launch.
        const QStringList keys{"Settings",        "sync_time", "bgSync",         "url_adress",
                               "rememberChoices", "password",  "AppleLanguages", "language"};
        for (const QString& key : keys)
            defaults.removeObjectForKey(key);
        AppSettingsScanner::setDefaultsListPath(bundledList);
        WidgetUserDefaults::setLoggedUserId(QString());
    }
    void TearDown() override
    {
        AppSettingsScanner::setDefaultsListPath(bundledList);
        // The reloader is cleared because a test's lambda captures a local counter by reference,
        // and a later updateSettings call would reach it after it has gone.
        setUserSettingsReloader({});
    }

    // Reads the stored dictionary afresh rather than the scanner's cached values.
    QVariantMap settings() const { return defaults.dictionaryForKey(QStringLiteral("Settings")); }
    // The dictionary is stored as one value, so changing a key means writing back a whole modified
    // copy.
    void setSetting(const QString& key, const QVariant& value)
    {
        QVariantMap changed = settings();
        changed.insert(key, value);
        defaults.setValue(QStringLiteral("Settings"), changed);
    }

    UserDefaults& defaults = UserDefaults::standard();
    // Both are shared instances, so whatever a test sets on them carries over unless SetUp or
    // TearDown puts it back.
    AppSettingsScanner& scanner = AppSettingsScanner::sharedAppSettings();
};

TEST_F(AppSettingsScannerTest, FirstLaunchMovesTheOlderTopLevelKeys)
{
    defaults.setValue(QStringLiteral("sync_time"), 3);
    defaults.setValue(QStringLiteral("password"), true);
    // With no "Settings" present, the older top-level values are moved in and the rest are filled
    // from the bundled list. isTouchId is not among those defaults.
    scanner.setDefaultDictionary();

    const QVariantMap s = settings();
    EXPECT_EQ(s.value("sync_time").toInt(), 3);
    EXPECT_TRUE(s.value("password").toBool());
    EXPECT_EQ(s.value("language").toString(), QStringLiteral("ru"));
    EXPECT_EQ(s.value("url_adress").toString(), QStringLiteral("https://ledgerwick.example/soap/"));
    EXPECT_TRUE(s.value("rememberChoices").toBool());
    EXPECT_FALSE(s.value("bgSync").toBool());
    EXPECT_FALSE(s.value("isPassCode").toBool());
    EXPECT_FALSE(s.contains("isTouchId"));
    for (const char* key : {"sync_time", "bgSync", "url_adress", "rememberChoices", "password"})
        EXPECT_FALSE(defaults.contains(QLatin1String(key))) << key;
}

TEST_F(AppSettingsScannerTest, ExistingSettingsLeaveTheOlderKeysAlone)
{
    // Because "Settings" already exists, nothing is moved. Its sync_time of 5 stands, and the
    // top-level 3 stays where it was.
    defaults.setValue(QStringLiteral("Settings"), QVariantMap{{"sync_time", 5}});
    defaults.setValue(QStringLiteral("sync_time"), 3);
    scanner.setDefaultDictionary();
    EXPECT_EQ(settings().value("sync_time").toInt(), 5);
    EXPECT_EQ(defaults.value(QStringLiteral("sync_time")).toInt(), 3);
}

TEST_F(AppSettingsScannerTest, MissingDefaultsListAddsNothing)
{
    const ScratchDir dir;
    // With the list missing, "Settings" holds only the moved password.
    AppSettingsScanner::setDefaultsListPath(dir.file(QStringLiteral("absent.json")));
    defaults.setValue(QStringLiteral("password"), true);
    scanner.setDefaultDictionary();
    EXPECT_EQ(settings(), (QVariantMap{{"password", true}}));
}

TEST_F(AppSettingsScannerTest, LanguageReachesTheDefaultsAndTheWidget)
{
    const struct {
        const char* language;
        QStringList appleLanguages;
        const char* widget;
    } cases[] = {
        {"en", {"en", "en"}, "en"},
        {"ru", {"ru", "ru"}, "ru"},
        {"de", {"de", "en"}, "en"},
    };
    scanner.setDefaultDictionary();
    for (const auto& c : cases) {
        setSetting(QStringLiteral("language"), QLatin1String(c.language));
        scanner.updateSettings();
        EXPECT_EQ(scanner.language(), QLatin1String(c.language));
        EXPECT_EQ(defaults.value(QStringLiteral("AppleLanguages")).toStringList(), c.appleLanguages);
        EXPECT_EQ(WidgetUserDefaults::language(), QLatin1String(c.widget));
    }
}

TEST_F(AppSettingsScannerTest, PeriodDecidesIntervalAndBackgroundSync)
{
    const struct {
        QVariant syncTime;
        int interval;
        bool backgroundSync;
    } cases[] = {{6, -1, true}, {0, 0, false}, {3, 300, true}, {5, 3600, true}, {7, 0, false}, {-1, 0, false}};
    scanner.setDefaultDictionary();
    setSetting(QStringLiteral("bgSync"), true); // read, but without effect
    for (const auto& c : cases) {
        setSetting(QStringLiteral("sync_time"), c.syncTime);
        scanner.updateSettings();
        EXPECT_EQ(scanner.interval(), c.interval) << c.syncTime.toInt();
        EXPECT_EQ(scanner.isBackgroundSync(), c.backgroundSync) << c.syncTime.toInt();
    }
}

TEST_F(AppSettingsScannerTest, SettersChangeTheCacheAndOnlyTheRememberedPasswordIsStored)
{
    scanner.setDefaultDictionary();
    scanner.updateSettings();
    const QVariantMap before = settings();
    // The setters change only the scanner's cache. The remembered-password flag is also written to
    // the top-level "password" key.
    scanner.setInterval(-1);
    scanner.setIsBackgroundSync(true);
    scanner.setLanguage(QStringLiteral("en"));
    scanner.setIsPasswordRemember(false);
    EXPECT_EQ(scanner.interval(), -1);
    EXPECT_TRUE(scanner.isBackgroundSync());
    EXPECT_EQ(scanner.language(), "en");
    EXPECT_FALSE(scanner.isPasswordRemember());
    EXPECT_EQ(settings(), before) << "the dictionary is untouched";
    EXPECT_EQ(defaults.value(QStringLiteral("password")), QVariant(false)) << "stored at the top level";

    // A period table set here is the one the next application of the settings reads.
    scanner.setPeriods({0, 30, 120, 300, 600, 3600, -1});
    setSetting(QStringLiteral("sync_time"), 1);
    scanner.updateSettings();
    EXPECT_EQ(scanner.interval(), 30);
    EXPECT_TRUE(scanner.isPasswordRemember()) << "the dictionary's value again";
    scanner.setPeriods({0, 60, 120, 300, 600, 3600, -1});
}

TEST_F(AppSettingsScannerTest, TheDemoAccountComesFromTheDefaultsList)
{
    const AppSettingsScanner::Account demo = AppSettingsScanner::demoAccount();
    EXPECT_EQ(demo.login, "demo@ledgerwick.example");
    EXPECT_EQ(demo.password, "zuqe");
}

TEST_F(AppSettingsScannerTest, UpdateSettingsCachesTheFlagsAndReloadsUserSettings)
{
    int reloads = 0;
    // The reloader must run once for each updateSettings call.
    setUserSettingsReloader([&] { ++reloads; });
    scanner.setDefaultDictionary();
    setSetting(QStringLiteral("isPassCode"), true);
    setSetting(QStringLiteral("isTouchId"), true);
    setSetting(QStringLiteral("rememberChoices"), false);
    scanner.updateSettings();
    EXPECT_TRUE(scanner.isPassCode());
    EXPECT_TRUE(scanner.isTouchId());
    // The remembered password and rememberChoices are read from separate keys, so turning off the
    // latter leaves the former true.
    EXPECT_TRUE(scanner.isPasswordRemember());
    EXPECT_FALSE(scanner.isRememberChoices());
    EXPECT_EQ(reloads, 1);
    scanner.setIsPassCode(false);
    // setIsPassCode changes the cache but not the stored dictionary.
    EXPECT_FALSE(scanner.isPassCode());
    EXPECT_TRUE(settings().value("isPassCode").toBool());
}

TEST_F(AppSettingsScannerTest, ResetLanguageStoresTheTopLevelCode)
{
    scanner.setDefaultDictionary();
    // resetLanguage writes the top-level "language" key, while the scanner's language is reapplied
    // from "Settings".
    scanner.resetLanguage(QStringLiteral("en"));
    EXPECT_EQ(defaults.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(scanner.language(), QStringLiteral("ru")); // applied again from "Settings"
}

TEST_F(AppSettingsScannerTest, ServerAddress)
{
    scanner.setDefaultDictionary();
    const struct {
        const char* stored;
        const char* used;
    } cases[] = {
        {"http://ledgerwick.example/soap/", "https://ledgerwick.example/soap/"},
        {"http://127.0.0.1:8080/soap/", "http://127.0.0.1:8080/soap/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        setSetting(QStringLiteral("url_adress"), QLatin1String(c.stored));
        scanner.updateServerAdress();
        EXPECT_EQ(serverAddress(), QLatin1String(c.used));
        EXPECT_EQ(settings().value("url_adress").toString(), QLatin1String(c.stored)); // kept as typed
    }
    // The environment variable overrides the stored address. It is unset straight after the call
    // so that it cannot reach other tests, yet serverAddress keeps the value that call set.
    qputenv("LEDGERWICK_SERVER", "http://localhost:9/soap/");
    scanner.updateServerAdress();
    qunsetenv("LEDGERWICK_SERVER");
    EXPECT_EQ(serverAddress(), QStringLiteral("http://localhost:9/soap/"));
}

} // namespace
