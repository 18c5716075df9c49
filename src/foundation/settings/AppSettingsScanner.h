#pragma once
// The owner of the application's settings: the "Settings" dictionary in the standard user
// defaults. It completes the dictionary from the bundled defaults list (moving the settings of
// the older top-level layout into it), caches the values the rest of the system reads, applies
// the interface language and sets the service address every request goes to.
#include <QList>
#include <QString>

#include <mutex>

class AppSettingsScanner {
public:
    static AppSettingsScanner& sharedAppSettings();

    // The defaults list: a JSON file whose "PreferenceSpecifiers" array holds {"Key",
    // "DefaultValue"} dictionaries. The bundled one unless a test points elsewhere.
    static QString defaultsListPath();
    static void setDefaultsListPath(const QString& path);

    // Start-up order: setDefaultDictionary, updateSettings, updateServerAdress.
    void setDefaultDictionary();
    void updateSettings();
    // The address is "url_adress" (the environment's LEDGERWICK_SERVER when set); the plain
    // http form of the default endpoint is replaced by its https form.
    void updateServerAdress();
    // The address given at start (`--server` or LEDGERWICK_SERVER), which wins over the stored
    // one; empty when none was given.
    static QString serverAddressGivenAtStart();
    // The service address of the defaults list (its https endpoint).
    static QString defaultServerAddress();
    // Stores the code as the top-level "language" and applies the settings again.
    void resetLanguage(const QString& language);

    // Seconds of the automatic synchronisation per "sync_time" 0 to 6: 0 off, -1 one run on
    // entering the background.
    QList<int> periods() const;
    QString language() const;
    int interval() const;
    bool isPasswordRemember() const;
    bool isBackgroundSync() const;
    bool isRememberChoices() const;
    bool isPassCode() const;
    bool isTouchId() const;
    // Plain setters of the cached values; the dictionary is not touched.
    void setIsPassCode(bool on);
    void setIsTouchId(bool on);
    void setInterval(int seconds);
    void setIsBackgroundSync(bool on);
    void setLanguage(const QString& language);
    void setPeriods(const QList<int>& periods);
    // Also stored as the top-level "password" of the user defaults.
    void setIsPasswordRemember(bool on);

    // The built-in demo account, from the defaults list ("demoLogin", "demoPassword"); never
    // kept as a remembered password.
    struct Account {
        QString login;
        QString password;
    };
    static Account demoAccount();

private:
    AppSettingsScanner();

    struct Cached {
        QString language;
        int interval = 0;
        bool isPasswordRemember = false;
        bool isBackgroundSync = false;
        bool isRememberChoices = false;
        bool isPassCode = false;
        bool isTouchId = false;
        QList<int> periods{0, 60, 120, 300, 600, 3600, -1};
    };

    // The cached values are read from any thread.
    template <typename T> T read(T Cached::*field) const
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return cached_.*field;
    }

    template <typename T> void write(T Cached::*field, T value)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        cached_.*field = std::move(value);
    }

    mutable std::mutex mutex_;
    Cached cached_;
};
