/*
 * Reads and writes one widget payment as a dictionary: the key's fields plus "amount" and "date".
 */
#include "entry/sharedstore/FastOperationDTO.h"

#include "foundation/AmountRule.h"

std::optional<FastOperationDTO> FastOperationDTO::fromStored(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap dictionary = stored.toMap();
    bool isNumber = false;
    // The flag is false for values that are not numeric, including a missing key, which would
    // otherwise read as 0.
    const double amount = dictionary.value(QStringLiteral("amount")).toDouble(&isNumber);
    const QVariant date = dictionary.value(QStringLiteral("date"));
    // The date must be stored as a QDateTime and be valid, so a date kept as text is rejected.
    if (!isNumber || !AmountRule::accepts(amount) || date.typeId() != QMetaType::QDateTime ||
        !date.toDateTime().isValid())
        return std::nullopt;
    return FastOperationDTO{FastOperationKey::fromDictionary(dictionary), amount, date.toDateTime()};
}

QVariantMap FastOperationDTO::dictionaryValue() const
{
    QVariantMap dictionary = key.dictionaryValue();
    dictionary.insert(QStringLiteral("amount"), amount);
    dictionary.insert(QStringLiteral("date"), date);
    return dictionary;
}
