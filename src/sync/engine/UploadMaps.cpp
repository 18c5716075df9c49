/*
 * Builds the ordered key/type/value item lists of upload requests from places, currencies,
 * purchases and records. Small helpers tag each item with its protocol type, and typedItem escapes
 * user-typed text with AllFunc::insertHTMLCodes. The id item comes first under the key idKey picks
 * for the operation; withPartner may put a record's pair item right after it, and addition puts
 * the id items back in front of a kept map. Purchases and records drop empty values that are not
 * strings, while places and currencies keep every item.
 */
#include "sync/engine/UploadMaps.h"

#include "foundation/AllFunc.h"

#include <cmath>

namespace {

// Any variant goes through toString, so an unset value becomes an empty text, which the builders
// that filter then drop.
MapItem intItem(const QString& key, const QVariant& value)
{
    return {key, QStringLiteral("int"), value.toString()};
}

MapItem stringItem(const QString& key, const QString& value)
{
    return {key, QStringLiteral("string"), value};
}

// Still typed "string", so an empty escaped text survives withoutEmptyValues.
MapItem typedItem(const QString& key, const QString& value)
{
    return {key, QStringLiteral("string"), AllFunc::insertHTMLCodes(value)};
}

MapItem booleanItem(const QString& key, const QString& value)
{
    return {key, QStringLiteral("boolean"), value};
}

QString digit(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// "1"/"0" of a dictionary flag that may be a bool, a number or a text.
QString digit(const QVariant& value)
{
    const QString text = value.toString();
    return digit(text == QLatin1String("true") || text == QLatin1String("t") || text.toInt() != 0);
}

// A number or flag the object has no value for is left out: an empty one is no value of its
// type to the service, which refuses the request. Texts keep their empty values.
SoapMap withoutEmptyValues(SoapMap map)
{
    // Example: a record with no place_id loses its empty int item, while an empty comment stays as
    // an empty string item.
    map.removeIf([](const MapItem& item) { return item.value.isEmpty() && item.type != QLatin1String("string"); });
    return map;
}

} // namespace

// Every operation other than "add" gets "server_id", not only "upd".
QString UploadMaps::idKey(const QString& operation)
{
    return operation == QLatin1String("add") ? QStringLiteral("client_id") : QStringLiteral("server_id");
}

SoapMap UploadMaps::place(const RepositoryObject& place, const QString& idKey)
{
    // Nothing is filtered here: each of the eleven items goes, even when its value is empty.
    return {intItem(idKey, place.pk_budget_object),
            intItem(QStringLiteral("parent_id"), place.parent_id),
            intItem(QStringLiteral("budget_family_id"), place.budget_family_id),
            intItem(QStringLiteral("type"), place.type),
            typedItem(QStringLiteral("name"), place.object_name),
            booleanItem(QStringLiteral("is_hidden"), place.is_hidden),
            booleanItem(QStringLiteral("is_for_duty"), place.is_for_duty),
            booleanItem(QStringLiteral("is_autohide"), place.is_autohide),
            intItem(QStringLiteral("sort"), place.sort),
            stringItem(QStringLiteral("purse_of_nuid"), place.purse_of_nuid),
            intItem(QStringLiteral("icon_id"), place.icon_id)};
}

SoapMap UploadMaps::currency(const CurrencyObject& currency, const QString& idKey)
{
    // The course uses %F, fixed notation with six decimals, so 1.5 goes as "1.500000"; the three
    // flags are bools sent as "1" or "0".
    return {intItem(idKey, currency.currensy_id),
            typedItem(QStringLiteral("code"), currency.code),
            {QStringLiteral("course"), QStringLiteral("float"), QString::asprintf("%F", currency.course)},
            intItem(QStringLiteral("budget_family_id"), currency.family_id),
            typedItem(QStringLiteral("name"), currency.name),
            booleanItem(QStringLiteral("is_hidden"), digit(currency.isHidden)),
            booleanItem(QStringLiteral("is_autoupdate"), digit(currency.isAutoupdate)),
            booleanItem(QStringLiteral("is_default"), digit(currency.isDefault))};
}

SoapMap UploadMaps::purchase(const QVariantMap& purchase, const QString& idKey)
{
    const auto value = [&](const char* key) { return purchase.value(QLatin1String(key)); };
    // The sum goes in hundredths, rounded to the nearest: 12.5 becomes 1250. A purchase without
    // sum_need sends 0 rather than leaving the item out.
    const qint64 cents =
        purchase.contains(QStringLiteral("sum_need")) ? std::llround(value("sum_need").toDouble() * 100.0) : 0;
    // The purchase's id appears twice, under idKey and again as "id", and the store's
    // budget_family_id goes under the key "family_id".
    const SoapMap map{intItem(idKey, value("id")),
                      intItem(QStringLiteral("id"), value("id")),
                      intItem(QStringLiteral("sum_currency_id"), value("sum_currency_id")),
                      intItem(QStringLiteral("sum_need"), QString::number(cents)),
                      intItem(QStringLiteral("family_id"), value("budget_family_id")),
                      typedItem(QStringLiteral("name"), value("name").toString()),
                      typedItem(QStringLiteral("comment"), value("comment").toString()),
                      intItem(QStringLiteral("priority"), value("priority")),
                      intItem(QStringLiteral("place_id"), value("place_id")),
                      booleanItem(QStringLiteral("is_family"), digit(value("is_family"))),
                      booleanItem(QStringLiteral("is_accum"), digit(value("is_accum"))),
                      stringItem(QStringLiteral("created"), value("created").toString()),
                      intItem(QStringLiteral("user_id"), value("user_id")),
                      intItem(QStringLiteral("order_id"), value("order_id"))};
    return withoutEmptyValues(map);
}

SoapMap UploadMaps::record(const QVariantMap& record, const QString& operation, const QString& pairId)
{
    const auto value = [&](const char* key) { return record.value(QLatin1String(key)); };
    // The id item comes first so that withPartner can insert the pair item right after it.
    SoapMap map{intItem(idKey(operation), value("id"))};
    // For operation type "5" the budget_object_id item carries the place_id itself instead of
    // object_id.
    const bool exchange = value("operation_type").toString() == QLatin1String("5");
    map.append({intItem(QStringLiteral("place_id"), value("place_id")),
                intItem(QStringLiteral("budget_object_id"), exchange ? value("place_id") : value("object_id")),
                intItem(QStringLiteral("sum"), value("sum")),
                stringItem(QStringLiteral("operation_date"), value("operation_date").toString()),
                typedItem(QStringLiteral("comment"), value("comment").toString()),
                intItem(QStringLiteral("currency_id"), value("currency_id")),
                booleanItem(QStringLiteral("is_duty"), value("is_duty").toString()),
                intItem(QStringLiteral("operation_type"), value("operation_type"))});
    // Empty values are dropped before the pair item is added, so the pair item is never filtered
    // out.
    return withPartner(withoutEmptyValues(map), operation, pairId);
}

SoapMap UploadMaps::withPartner(SoapMap record, const QString& operation, const QString& pairId)
{
    // Without a pair id the record goes unchanged.
    if (pairId.isEmpty())
        return record;
    // Example: "add" with operation_type "5" gives the key client_change_id; "upd" with any other
    // type gives server_move_id.
    const QString pairKind = valueOf(record, QStringLiteral("operation_type")) == QLatin1String("5")
        ? QStringLiteral("change")
        : QStringLiteral("move");
    const QString prefix = operation == QLatin1String("add") ? QStringLiteral("client") : QStringLiteral("server");
    // Right after the id item, where the request has it.
    record.insert(1, intItem(QStringLiteral("%1_%2_id").arg(prefix, pairKind), pairId));
    return record;
}

SoapMap UploadMaps::addition(const QString& kind, const QString& clientId, const SoapMap& kept)
{
    SoapMap map{intItem(idKey(QStringLiteral("add")), clientId)};
    // This matches the layout purchase builds, with the id under idKey and then under "id", so a
    // resent purchase has both; the kept items follow unchanged.
    if (kind == QLatin1String("accums")) // a purchase names itself once more
        map.append(intItem(QStringLiteral("id"), clientId));
    return map + kept;
}

QString UploadMaps::valueOf(const SoapMap& map, const QString& key)
{
    // A linear scan in which the first item with the key wins.
    for (const MapItem& item : map) {
        if (item.key == key)
            return item.value;
    }
    return {};
}
