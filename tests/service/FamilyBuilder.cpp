/*
 * Writes objects into one family of a StandinData set and finds them again by name. Each write
 * goes through add, which passes the family id to StandinData::addObject. record turns its
 * arguments into the text fields a record holds. pair builds the two records of a transfer or an
 * exchange and links each record to the other.
 */
#include "service/FamilyBuilder.h"

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

FamilyBuilder::FamilyBuilder(StandinData& data, qint64 familyId)
    : data_(data)
    , familyId_(familyId)
{
}

qint64 FamilyBuilder::add(ObjectKind kind, const FieldMap& fields)
{
    return data_.addObject(familyId_, kind, fields);
}

qint64 FamilyBuilder::record(int type, qint64 place, qint64 object, qint64 currency, qint64 cents,
                             const QDateTime& when, const QString& comment, const FieldMap& extra)
{
    // Every number is stored as decimal text, and the date follows kDateFormat: 7:30 on the day
    // gives the day followed by "07:30:00". The fields in extra are merged in after these.
    FieldMap fields{{"operation_type", QString::number(type)},
                    {"place_id", QString::number(place)},
                    {"budget_object_id", QString::number(object)},
                    {"currency_id", QString::number(currency)},
                    {"sum", QString::number(cents)},
                    {"operation_date", when.toString(kDateFormat)},
                    {"comment", comment}};
    fields.insert(extra);
    return add(ObjectKind::Record, fields);
}

void FamilyBuilder::pair(int type, qint64 fromPlace, qint64 fromCurrency, qint64 fromCents, qint64 toPlace,
                         qint64 toCurrency, qint64 toCents, const QDateTime& when, const QString& comment, bool duty)
{
    // Type 5 is an exchange and links through server_change_id; any other type links through
    // server_move_id.
    const QString link = type == 5 ? "server_change_id" : "server_move_id";
    const FieldMap dutyField{{"is_duty", duty ? "t" : "f"}};
    // The outgoing record is created first so that its id can go into the incoming record. Once
    // the incoming id exists, updateObject writes it back to the outgoing record, so both records
    // carry the link. In a transfer, each side's object is the other place; in an exchange, it is
    // the side's own place.
    const qint64 out =
        record(type, fromPlace, type == 5 ? fromPlace : toPlace, fromCurrency, -fromCents, when, comment, dutyField);
    FieldMap incoming = dutyField;
    incoming.insert(link, QString::number(out));
    const qint64 in =
        record(type, toPlace, type == 5 ? toPlace : fromPlace, toCurrency, toCents, when, comment, incoming);
    data_.updateObject(out, {{link, QString::number(in)}});
}

qint64 FamilyBuilder::named(ObjectKind kind, const QString& name) const
{
    for (const StandinObject* object : data_.objects(familyId_, kind)) {
        if (object->fields.value(QStringLiteral("name")) == name)
            return object->id;
    }
    // Returns 0 when no object of that kind has that name. When several objects share the name,
    // the first one the data lists wins.
    return 0;
}
