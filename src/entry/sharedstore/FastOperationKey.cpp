/*
 * Converts a fast-operation key to and from its stored dictionary.
 */
#include "entry/sharedstore/FastOperationKey.h"

namespace {

qint64 storedId(const QVariantMap& dictionary, const char* key)
{
    // The value is narrowed to qint32 before widening, so a missing id reads as 0, and a value
    // outside the 32-bit range keeps only its low 32 bits (4294967297 becomes 1).
    return static_cast<qint32>(dictionary.value(QLatin1String(key)).toLongLong());
}

} // namespace

FastOperationKey FastOperationKey::fromDictionary(const QVariantMap& dictionary)
{
    return FastOperationKey{storedId(dictionary, "repository_id"), storedId(dictionary, "category_id"),
                            storedId(dictionary, "currency_id"),
                            dictionary.value(QStringLiteral("comment")).toString()};
}

QVariantMap FastOperationKey::dictionaryValue() const
{
    // A null comment is written as an empty string, so the stored key always has a comment entry.
    return {{QStringLiteral("repository_id"), repository_id},
            {QStringLiteral("category_id"), category_id},
            {QStringLiteral("currency_id"), currency_id},
            {QStringLiteral("comment"), comment.isNull() ? QString(QLatin1String("")) : comment}};
}
