/*
 * Keeps the widget's payment queue under "payments" in the logged-in user's dictionary of
 * WidgetUserDefaults. Each change reads and writes the list inside a single updateUserDictionary
 * call.
 */
#include "entry/sharedstore/FastOperationDTOs.h"

#include "entry/sharedstore/WidgetUserDefaults.h"

namespace {

const QString paymentsKey = QStringLiteral("payments");

void storePayments(QVariantMap& user, const QVariantList& payments)
{
    // An empty list removes the key. storedPayments reads a missing key as an empty list in any
    // case.
    if (payments.isEmpty())
        user.remove(paymentsKey);
    else
        user.insert(paymentsKey, payments);
}

} // namespace

std::optional<QVariantList> FastOperationDTOs::storedPayments()
{
    const std::optional<QVariantMap> user = WidgetUserDefaults::userDictionary();
    if (!user)
        return std::nullopt;
    // A missing or non-list value reads as an empty list.
    return user->value(paymentsKey).toList();
}

bool FastOperationDTOs::addPayment(const FastOperationDTO& payment)
{
    return WidgetUserDefaults::updateUserDictionary([&](QVariantMap& user) {
        QVariantList payments = user.value(paymentsKey).toList();
        payments.append(payment.dictionaryValue());
        user.insert(paymentsKey, payments);
    });
}

bool FastOperationDTOs::removePayments(const QVariantList& taken)
{
    return WidgetUserDefaults::updateUserDictionary([&](QVariantMap& user) {
        QVariantList payments = user.value(paymentsKey).toList();
        for (const QVariant& payment : taken) {
            // Only the first equal entry is removed for each taken item. For example, stored [A,
            // A, B] with taken [A] leaves [A, B].
            const qsizetype at = payments.indexOf(payment);
            if (at >= 0)
                payments.removeAt(at);
        }
        storePayments(user, payments);
    });
}
