/*
 * Builds the upload dictionary of a change-log entry, with its numbers as decimal text and its
 * date in the wire format.
 */
#include "store/entities/ChangeListCD.h"

#include "store/entities/WireFormat.h"

QVariantMap ChangeListCD::getChangeListDictionary() const
{
    QVariantMap d{
        {QStringLiteral("action_id"), QString::number(actionId)},
        {QStringLiteral("date"), getStringFromDate(date)},
        {QStringLiteral("object_type_id"), QString::number(objectTypeId)},
        {QStringLiteral("type_changed"), typeChanged},
    };
    // An entry without an object omits "object_id" rather than sending an empty value.
    if (objectId)
        d.insert(QStringLiteral("object_id"), QString::number(*objectId));
    return d;
}

QString ChangeListCD::getStringFromDate(const QDateTime& date)
{
    return WireFormat::textFromDate(date);
}
