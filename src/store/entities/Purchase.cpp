/*
 * Converts a shopping-list item between its forms. setDataFromDictionary reads a server row (price
 * in cents) and updateDataFromDictionary reads an edit map back (price in units).
 * getDictionaryFromPurchase builds the edit and upload map, adding keys only for the related rows
 * it is given.
 */
#include "store/entities/Purchase.h"

#include "foundation/Cents.h"
#include "store/entities/User.h"
#include "store/entities/WireFormat.h"

#include <cmath>

void Purchase::setDataFromDictionary(const QVariantMap& d)
{
    // Must run before moId is assigned below: it tests the moId the row held before, which is 0
    // for a row never filled.
    if (moId == 0)
        isBuying = false; // a new row starts not bought; a known one keeps its tick
    comment = d.value(QStringLiteral("comment")).toString();
    name = d.value(QStringLiteral("name")).toString();
    // Server rows carry the price in cents, whereas updateDataFromDictionary reads units with
    // WireFormat::real.
    price = WireFormat::amountFromCents(d.value(QStringLiteral("sum_need")));
    created = WireFormat::dateFromText(d.value(QStringLiteral("created")));
    moId = WireFormat::int32(d.value(QStringLiteral("id")));
    placeId = WireFormat::int32(d.value(QStringLiteral("place_id")));
    priority = WireFormat::int32(d.value(QStringLiteral("priority")));
    userId = User::getIntIdFromString(d.value(QStringLiteral("user_id")).toString());
    isAccum = WireFormat::flag(d, QStringLiteral("is_accum"));
    isFamily = WireFormat::flag(d, QStringLiteral("is_family"));
}

// Only the fields the editor changes are read. Ids, dates, flags, place and relationships keep
// their values.
void Purchase::updateDataFromDictionary(const QVariantMap& d)
{
    comment = d.value(QStringLiteral("comment")).toString();
    name = d.value(QStringLiteral("name")).toString();
    price = WireFormat::real(d.value(QStringLiteral("sum_need")));
    priority = WireFormat::int32(d.value(QStringLiteral("priority")));
    userId = User::getIntIdFromString(d.value(QStringLiteral("user_id")).toString());
}

QVariantMap Purchase::getDictionaryFromPurchase(const Currency* currencyRow, const PurchaseGroup* groupRow,
                                                const Family* familyRow) const
{
    QVariantMap d{
        {QStringLiteral("id"), moId},
        {QStringLiteral("sum_need"), WireFormat::fixedText(price, price == std::trunc(price) ? 0 : 2)},
        {QStringLiteral("priority"), priority},
        {QStringLiteral("is_accum"), isAccum},
        {QStringLiteral("is_family"), isFamily},
        {QStringLiteral("place_id"), placeId},
        {QStringLiteral("user_id"), User::getStringIdFromInt(userId)},
    };
    // A null text leaves its key out, while an empty but non-null text is still sent.
    const auto insertText = [&](const char* key, const QString& text) {
        if (!text.isNull())
            d.insert(QLatin1String(key), text);
    };
    insertText("name", name);
    insertText("comment", comment);
    insertText("created", getStringFromDate(created));
    // A missing related row leaves out its keys: no sum_currency_id or currencyName without a
    // currency, no order_id without a group, no budget_family_id without a family.
    if (currencyRow) {
        d.insert(QStringLiteral("sum_currency_id"), currencyRow->moId);
        insertText("currencyName", currencyRow->name);
    }
    if (groupRow)
        d.insert(QStringLiteral("order_id"), groupRow->moId);
    if (familyRow)
        d.insert(QStringLiteral("budget_family_id"), familyRow->moId);
    return d;
}

QString Purchase::getStringFromDate(const QDateTime& date)
{
    return WireFormat::textFromDate(date);
}

double sumPurchasePrices(const std::vector<Purchase>& purchases)
{
    return sumToCents(purchases, [](const Purchase& purchase) { return purchase.price; });
}

bool Purchase::showsAs(const Purchase& shown) const
{
    // The price is compared with exact double equality.
    return name == shown.name && comment == shown.comment && price == shown.price && currency == shown.currency &&
        placeId == shown.placeId;
}
