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

// Changes one key of the logged-in user's dictionary inside an update of the whole store, so
// the user cannot change between reading the ident string and writing the dictionary.
bool changeUser(QVariantMap& all, const std::function<void(QVariantMap&)>& change)
{
    const QString ident = all.value(loggedUserIdKey).toString();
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

QString WidgetUserDefaults::loggedUserId()
{
    return AppGroupStore::shared().value(loggedUserIdKey).toString();
}

void WidgetUserDefaults::setLoggedUserId(const QString& identString)
{
    AppGroupStore::shared().setValue(loggedUserIdKey, identString.isEmpty() ? QVariant() : QVariant(identString));
}

bool WidgetUserDefaults::logged()
{
    return !loggedUserId().isNull();
}

QVariantMap WidgetUserDefaults::userDictionary()
{
    const QString ident = loggedUserId();
    if (ident.isEmpty())
        return {};
    return AppGroupStore::shared().value(ident).toMap();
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
    const QString userLanguage = userDictionary().value(languageKey).toString();
    if (!userLanguage.isEmpty())
        return userLanguage;
    const QString topLevel = AppGroupStore::shared().value(languageKey).toString();
    return topLevel.isEmpty() ? QStringLiteral("ru") : topLevel;
}

void WidgetUserDefaults::setLanguage(const QString& language)
{
    AppGroupStore::shared().update([&](QVariantMap& all) {
        if (!setUserKey(all, languageKey, language))
            setOrRemove(all, languageKey, language);
    });
}

void WidgetUserDefaults::followCurrentUser()
{
    setLoggedUserIdReceiver(&WidgetUserDefaults::setLoggedUserId);
}
