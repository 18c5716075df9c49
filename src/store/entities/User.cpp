/*
 * The id conversions are delegated to UserIdent, and the login dictionary takes the password from
 * the keychain.
 */
#include "store/entities/User.h"

#include "foundation/UserIdent.h"
#include "platform/Keychain.h"

QString User::getStringIdFromInt(qint64 userId)
{
    return UserIdent::stringFromId(userId);
}

qint64 User::getIntIdFromString(const QString& identString)
{
    return UserIdent::idFromString(identString);
}

QVariantMap User::getUserDictionary() const
{
    QVariantMap dictionary{{QStringLiteral("email"), mail}};
    // The password key is added only when the keychain returns a value for this login.
    if (const auto password = Keychain::read(mail))
        dictionary.insert(QStringLiteral("password"), *password);
    return dictionary;
}
