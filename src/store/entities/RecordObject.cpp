/*
 * Maps a RecordObject's form-editable fields to and from a QVariantMap keyed by the names below,
 * so FormEdit::onto can merge three versions of a record by name, and prints every field for
 * debugging. fields() and withEdit must use the same keys: a key written by one and not read back
 * by the other reaches withEdit as a missing value.
 */
#include "store/entities/RecordObject.h"

#include "store/entities/FormEdit.h"

namespace {

const QString placeKey = QStringLiteral("repository_id");
const QString categoryKey = QStringLiteral("category_id");
const QString currencyKey = QStringLiteral("currency_id");
const QString dateKey = QStringLiteral("date");
const QString sumKey = QStringLiteral("sum");
const QString commentKey = QStringLiteral("comment");
const QString exchangeKey = QStringLiteral("isCurrency_change");
const QString debtKey = QStringLiteral("is_duty");
const QString typeKey = QStringLiteral("operation_type");

} // namespace

QVariantMap RecordObject::fields() const
{
    return {{placeKey, repository_id},
            {categoryKey, category_id},
            {currencyKey, currency_id},
            {dateKey, date},
            {sumKey, sum},
            {commentKey, comment},
            {exchangeKey, isCurrency_change},
            {debtKey, is_duty},
            {typeKey, operation_type}};
}

RecordObject RecordObject::withEdit(const RecordObject& read, const RecordObject& saved) const
{
    const QVariantMap values = FormEdit::onto(fields(), read.fields(), saved.fields());
    // Starting from saved keeps its record_id and user_id, which fields() leaves out; every other
    // field is overwritten from the merged map.
    RecordObject edited = saved;
    // A key the merged map lacks reads as an invalid QVariant, so its field becomes 0, a null date
    // or an empty text.
    edited.repository_id = values.value(placeKey).toInt();
    edited.category_id = values.value(categoryKey).toInt();
    edited.currency_id = values.value(currencyKey).toInt();
    edited.date = values.value(dateKey).toDateTime();
    edited.sum = values.value(sumKey).toDouble();
    edited.comment = values.value(commentKey).toString();
    edited.isCurrency_change = values.value(exchangeKey).toInt();
    edited.is_duty = values.value(debtKey).toInt();
    edited.operation_type = values.value(typeKey).toInt();
    return edited;
}

QDebug operator<<(QDebug debug, const RecordObject& o)
{
    // The saver restores the stream's spacing when the function returns, so nospace() does not
    // carry into the caller's later output.
    QDebugStateSaver saver(debug);
    debug.nospace() << "RecordObject(record_id: " << o.record_id << ", repository_id: " << o.repository_id
                    << ", category_id: " << o.category_id << ", currency_id: " << o.currency_id
                    << ", user_id: " << o.user_id << ", date: " << o.date << ", sum: " << o.sum
                    << ", comment: " << o.comment << ", isCurrency_change: " << o.isCurrency_change
                    << ", is_duty: " << o.is_duty << ", operation_type: " << o.operation_type << ')';
    return debug;
}
