/*
 * Keeps the lock code as a "pbkdf2-sha256$iterations$salt$key" string with the salt and key in
 * Base64; Base64 never contains "$", so the string always splits back into exactly four parts.
 * storedValue is the single reader. It passes on only empty, legacy four-digit or parseable values
 * and removes the rest, and matches relies on that when it dereferences the parsed hash.
 */
#include "shell/PassCodeStore.h"

#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <optional>

namespace {

const QString key = QStringLiteral("passCode");
const QString scheme = QStringLiteral("pbkdf2-sha256");
// Four digits have ten thousand values: the hash hides the code from a glance at the file, and
// a larger count would only slow the unlock down.
constexpr int iterations = 10000;
constexpr int saltBytes = 16;
constexpr int keyBytes = 32;

bool isLegacyCode(const QString& value)
{
    // Only exactly four ASCII digits match: "0427" does, while "427" and "04275" do not.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(value).hasMatch();
}

struct Hash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<Hash> parseHash(const QString& value)
{
    const QStringList parts = value.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return std::nullopt;
    bool numeric = false;
    Hash hash{parts[1].toInt(&numeric), QByteArray::fromBase64(parts[2].toLatin1()),
              QByteArray::fromBase64(parts[3].toLatin1())};
    // A key of any length other than 32 bytes, a zero or unparsable count, or an empty salt makes
    // the value unparseable.
    if (!numeric || hash.iterations < 1 || hash.salt.isEmpty() || hash.key.size() != keyBytes)
        return std::nullopt;
    return hash;
}

QByteArray derive(const QString& code, const QByteArray& salt, int count)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt, count, keyBytes);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    // Every byte is compared with no early exit, so the time taken does not depend on where the
    // first difference lies.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char(a[i] ^ b[i]);
    return difference == 0;
}

QString hashed(const QString& code)
{
    std::array<quint32, saltBytes / sizeof(quint32)> words{};
    // Four 32-bit words from the system generator make the 16-byte salt, fresh on each store, so
    // the same code stored twice gives two different strings.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), saltBytes);
    return QStringList{scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(code, salt, iterations).toBase64())}
        .join(QLatin1Char('$'));
}

// The stored value, or nothing; a value that no code could open is removed.
QString storedValue()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString value = defaults.value(key).toString();
    if (value.isEmpty() || isLegacyCode(value) || parseHash(value))
        return value;
    defaults.removeObjectForKey(key);
    return {};
}

} // namespace

bool PassCodeStore::isSet()
{
    return !storedValue().isEmpty();
}

bool PassCodeStore::matches(const QString& code)
{
    const QString value = storedValue();
    if (value.isEmpty())
        return false;
    if (isLegacyCode(value)) {
        if (code != value)
            return false;
        // The matched plain value is overwritten by its hash; whether that store succeeds does not
        // change the answer.
        store(code);
        return true;
    }
    const std::optional<Hash> hash = parseHash(value);
    // `hash` is present here because a non-empty, non-legacy value only reaches this point after
    // parseHash accepted it inside storedValue.
    return sameBytes(derive(code, hash->salt, hash->iterations), hash->key);
}

bool PassCodeStore::store(const QString& code)
{
    return UserDefaults::standard().setValue(key, hashed(code));
}

void PassCodeStore::remove()
{
    UserDefaults::standard().removeObjectForKey(key);
}
