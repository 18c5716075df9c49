/*
 * Hashes passwords with PBKDF2-SHA256, using a fresh random 16-byte salt and a 32-byte key. It
 * verifies a stored hash by deriving again with that hash's own salt and round count, and it pairs
 * the hash with keychain storage for a User. remember() sets passHash before the keychain step, so
 * the local check works even when storing fails.
 */
#include "store/entities/UserPassword.h"

#include "platform/Keychain.h"
#include "store/entities/User.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

const QLatin1String scheme("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int keyBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, keyBytes);
}

// Compares in time independent of where the first difference is.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // A length mismatch, such as a stored hash that decodes to other than 32 bytes, fails at once;
    // equal lengths are compared over every byte.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString UserPassword::hash(const QString& password)
{
    quint32 words[saltBytes / 4];
    // Four 32-bit words from the system generator fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char*>(words), saltBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool UserPassword::verify(const QString& storedHash, const QString& password)
{
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    // Anything not split into exactly four parts under this scheme fails, including an empty
    // stored hash, which splits into one part.
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    // The round count comes from the stored text, so a hash made with another iteration count
    // still verifies.
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return !expected.isEmpty() && sameBytes(derive(password, salt, rounds), expected);
}

bool UserPassword::remember(User& user, const QString& password)
{
    return remember(user, password, hash(password));
}

bool UserPassword::remember(User& user, const QString& password, const QString& passwordHash)
{
    user.passHash = passwordHash;
    // The demo account's password is built in; it is never kept as a remembered one.
    if (user.moId == User::demoUserId)
        return true;
    return Keychain::store(user.mail, password);
}

bool UserPassword::matches(const User& user, const QString& password)
{
    return verify(user.passHash, password);
}
