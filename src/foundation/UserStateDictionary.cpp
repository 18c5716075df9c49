/*
 * Reads and changes the per-user dictionary stored in the standard user defaults under an ident
 * string. Every write goes through update, which hands the stored map to the caller's change and
 * stores the result.
 */
#include "foundation/UserStateDictionary.h"

#include "platform/UserDefaults.h"

QVariantMap UserStateDictionary::dictionary(const QString& identString)
{
    if (identString.isEmpty())
        return {};
    return UserDefaults::standard().dictionaryForKey(identString);
}

QVariant UserStateDictionary::value(const QString& identString, const QString& key)
{
    return dictionary(identString).value(key);
}

void UserStateDictionary::setValueForKey(const QString& identString, const QString& key, const QVariant& value)
{
    update(identString, [&](QVariantMap& state) {
        // An invalid QVariant is how a caller removes a key.
        if (value.isValid())
            state.insert(key, value);
        else
            state.remove(key);
    });
}

void UserStateDictionary::update(const QString& identString, const std::function<void(QVariantMap&)>& change)
{
    if (identString.isEmpty())
        return;
    UserDefaults::standard().update(identString, [&](const QVariant& stored) {
        // Nothing stored reads as an empty map, so the first change creates the dictionary.
        QVariantMap state = stored.toMap();
        change(state);
        return QVariant(state);
    });
}
