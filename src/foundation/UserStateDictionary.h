#pragma once
// The per-user state dictionary: a dictionary in the standard user defaults under the user's
// ident string, written by the engine ("date", "errorText", ...), the SMS import settings, the
// shell and the balance screens. Every change is one read-modify-write under the defaults' lock,
// so writers on different threads never lose each other's keys.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class UserStateDictionary {
public:
    // An empty dictionary for a null or empty ident string or nothing stored.
    static QVariantMap dictionary(const QString& identString);
    static QVariant value(const QString& identString, const QString& key);
    // An invalid value removes the key. Nothing happens for an empty ident string.
    static void setValueForKey(const QString& identString, const QString& key, const QVariant& value);
    // Several keys in one step.
    static void update(const QString& identString, const std::function<void(QVariantMap&)>& change);
};
