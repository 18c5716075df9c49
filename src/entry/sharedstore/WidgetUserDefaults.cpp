#include "entry/sharedstore/WidgetUserDefaults.h"

#include "foundation/GlobalState.h"
#include "platform/AppGroupStore.h"

namespace {

const QString loggedUserIdKey = QStringLiteral("loggedUserId");
const QString languageKey = QStringLiteral("language");

void setOrRemove(QVariantMap& map, const QString& key, const QVariant& value)
{
    if (value.isValid())
        map.insert(key, value);
    else
        map.remove(key);
}

QString loggedUserIn(const QVariantMap& all)
{
    return all.value(loggedUserIdKey).toString();
}

QVariantMap userIn(const QVariantMap& all)
{
    const QString ident = loggedUserIn(all);
    return ident.isEmpty() ? QVariantMap() : all.value(ident).toMap();
}

// `read` over one snapshot of the store, so the user cannot change between reading the ident
// string and reading the dictionary; nothing when the store could not be read.
template <typename Read> auto readStore(Read read) -> std::optional<decltype(read(QVariantMap()))>
{
    const std::optional<QVariantMap> all = AppGroupStore::shared().values();
    if (!all)
        return std::nullopt;
    return read(*all);
}

// Changes one key of the logged-in user's dictionary inside an update of the whole store, so
// the user cannot change between reading the ident string and writing the dictionary.
bool changeUser(QVariantMap& all, const std::function<void(QVariantMap&)>& change)
{
    const QString ident = loggedUserIn(all);
    if (ident.isEmpty())
        return false;
    QVariantMap user = all.value(ident).toMap();
    change(user);
    all.insert(ident, user);
    return true;
}

bool setUserKey(QVariantMap& all, const QString& key, const QVariant& value)
{
    return changeUser(all, [&](QVariantMap& user) { setOrRemove(user, key, value); });
}

} // namespace

std::optional<QString> WidgetUserDefaults::loggedUserId()
{
    return readStore(loggedUserIn);
}

void WidgetUserDefaults::setLoggedUserId(const QString& identString)
{
    AppGroupStore::shared().setValue(loggedUserIdKey, identString.isEmpty() ? QVariant() : QVariant(identString));
}

bool WidgetUserDefaults::logged()
{
    return !loggedUserId().value_or(QString()).isNull();
}

std::optional<QVariantMap> WidgetUserDefaults::userDictionary()
{
    return readStore(userIn);
}

void WidgetUserDefaults::updateUserDictionaryForKey(const QVariant& value, const QString& key)
{
    AppGroupStore::shared().update([&](QVariantMap& all) { setUserKey(all, key, value); });
}

bool WidgetUserDefaults::updateUserDictionary(const std::function<void(QVariantMap& user)>& change)
{
    bool changed = false;
    const bool stored = AppGroupStore::shared().update([&](QVariantMap& all) { changed = changeUser(all, change); });
    return stored && changed;
}

QString WidgetUserDefaults::language()
{
    const QVariantMap all = AppGroupStore::shared().values().value_or(QVariantMap());
    const QString userLanguage = userIn(all).value(languageKey).toString();
    if (!userLanguage.isEmpty())
        return userLanguage;
    const QString topLevel = all.value(languageKey).toString();
    return topLevel.isEmpty() ? QStringLiteral("ru") : topLevel;
}

void WidgetUserDefaults::setLanguage(const QString& language)
{
    // The application's language is one for every user: the top level keeps it for the widget
    // once nobody is logged in any more.
    AppGroupStore::shared().update([&](QVariantMap& all) {
        setUserKey(all, languageKey, language);
        setOrRemove(all, languageKey, language);
    });
}

void WidgetUserDefaults::followCurrentUser()
{
    setLoggedUserIdReceiver(&WidgetUserDefaults::setLoggedUserId);
}
