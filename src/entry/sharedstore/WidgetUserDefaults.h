#pragma once
// The application's side of the store shared with the glancepad widget: which user is logged in
// ("loggedUserId", that user's ident string) and the interface language ("language", at top
// level and in the logged-in user's dictionary). Both programs write this store, so every
// change is one read-modify-write of the shared file under its cross-process lock. A store
// that cannot be read is reported as such wherever a caller could otherwise act on an empty one.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class WidgetUserDefaults {
public:
    // Null when nobody is logged in; nothing when the store could not be read.
    static std::optional<QString> loggedUserId();
    // A null or empty ident string removes the key.
    static void setLoggedUserId(const QString& identString);
    // False too when the store could not be read: then no user's data is shown.
    static bool logged();

    // The dictionary stored under the logged-in user's ident string; empty when nobody is
    // logged in or nothing is stored; nothing when the store could not be read.
    static std::optional<QVariantMap> userDictionary();
    // Sets (an invalid value removes) one key of the logged-in user's dictionary; nothing when
    // nobody is logged in.
    static void updateUserDictionaryForKey(const QVariant& value, const QString& key);
    // Changes the logged-in user's dictionary in one step under the store's cross-process lock
    // (a list the other program appends to is changed without losing its entries). False when
    // nobody is logged in or the store could not be written; then nothing was changed.
    static bool updateUserDictionary(const std::function<void(QVariantMap& user)>& change);

    // The user's language, else the top-level one, else "ru" (also when the store could not be
    // read: some language has to be shown).
    static QString language();
    // The application's language: at top level, where it stays across a logout, and in the
    // logged-in user's dictionary.
    static void setLanguage(const QString& language);

    // Makes the current-user setters of the foundation tell this store who is logged in.
    // Called once at start-up, right after initGlobalState.
    static void followCurrentUser();
};
