/*
 * Converts user ids to and from their prefixed string form and builds the credential dictionary.
 */
#include "store/User.h"

#include "platform/Keychain.h"
#include "store/WireFormat.h"

QString User::getStringIdFromInt(qint64 userId)
{
    // A 12-digit zero-padded id behind a leading 1: 42 becomes "1000000000042".
    return QLatin1Char('1') + QStringLiteral("%1").arg(userId, 12, 10, QLatin1Char('0'));
}

qint64 User::getIntIdFromString(const QString& identString)
{
    if (identString.isEmpty())
        return 0;
    return WireFormat::int64(identString.mid(1));
}

QVariantMap User::getUserDictionary() const
{
    QVariantMap dictionary{{QStringLiteral("email"), mail}};
    if (const auto password = Keychain::read(mail))
        dictionary.insert(QStringLiteral("password"), *password);
    return dictionary;
}
