/*
 * Reads a shopping list from the service dictionary. isOpen and family are not in it, so they keep
 * their values.
 */
#include "store/entities/PurchaseGroup.h"

#include "store/entities/User.h"
#include "store/entities/WireFormat.h"

void PurchaseGroup::setDataFromDictionary(const QVariantMap& d)
{
    moId = WireFormat::int32(d.value(QStringLiteral("id")));
    name = d.value(QStringLiteral("name")).toString();
    isFamily = WireFormat::flag(d, QStringLiteral("is_family"));
    userId = User::getIntIdFromString(d.value(QStringLiteral("user_id")).toString());
}
