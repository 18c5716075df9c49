/*
 * Converts a Record to and from the service dictionary and to and from a screen's RecordObject.
 * The RecordObject path first resolves the three ids to related rows through EntityTable and only
 * then sets the fields. Amounts and dates go through WireFormat, so both directions use the same
 * texts.
 */
#include "store/entities/Record.h"

#include "foundation/Cents.h"
#include "foundation/DateFormatRU.h"
#include "store/entities/EntityTable.h"
#include "store/entities/WireFormat.h"

void Record::setDataFromDictionary(const QVariantMap& d, const QTimeZone& zone)
{
    comment = d.value(QStringLiteral("comment")).toString();
    // A missing comment becomes empty, never null, so the upload dictionary still carries the key.
    if (comment.isNull())
        comment = QLatin1String("");
    moId = WireFormat::int32(d.value(QStringLiteral("id")));
    operationDate = WireFormat::dateFromText(d.value(QStringLiteral("operation_date")), zone);
    difference = WireFormat::amountFromCents(d.value(QStringLiteral("sum")));
    objectId = WireFormat::int32(d.value(QStringLiteral("budget_object_id")));
    operationType = WireFormat::int32(d.value(QStringLiteral("operation_type")));
    accountId = WireFormat::int32(d.value(QStringLiteral("place_id")));
    currencyID = WireFormat::int32(d.value(QStringLiteral("currency_id")));
    // Compared as text, so both the number 5 and the text "5" (an exchange) set the flag. Only
    // then is changeId read; otherwise it keeps its old value.
    isCurrencyChange = d.value(QStringLiteral("operation_type")).toString() == QLatin1String("5");
    if (isCurrencyChange)
        changeId = WireFormat::int32(d.value(QStringLiteral("server_change_id")));
    // moveId changes only when the key is present; a dictionary without it leaves the previous
    // value.
    if (d.contains(QStringLiteral("server_move_id")))
        moveId = WireFormat::int32(d.value(QStringLiteral("server_move_id")));
    isDuty = WireFormat::flag(d, QStringLiteral("is_duty"));
}

QVariantMap Record::getDictionaryFromRecord() const
{
    QVariantMap d;
    // Ids, amount and operation type are sent as text, but change_id is sent as a number.
    d.insert(QStringLiteral("id"), QString::number(moId));
    // Each id goes out only while its relationship is set, even when the numeric copy is non-zero.
    if (account)
        d.insert(QStringLiteral("place_id"), QString::number(accountId));
    if (object)
        d.insert(QStringLiteral("object_id"), QString::number(objectId));
    if (currency)
        d.insert(QStringLiteral("currency_id"), QString::number(currencyID));
    d.insert(QStringLiteral("sum"), makeSumWithoutDot(difference));
    if (operationDate.isValid())
        d.insert(QStringLiteral("operation_date"), getStringFromDate(operationDate));
    if (!comment.isNull())
        d.insert(QStringLiteral("comment"), comment);
    d.insert(QStringLiteral("is_currency_change"), WireFormat::flagText(isCurrencyChange));
    if (isCurrencyChange)
        d.insert(QStringLiteral("change_id"), changeId);
    d.insert(QStringLiteral("is_duty"), WireFormat::flagText(isDuty));
    d.insert(QStringLiteral("operation_type"), QString::number(operationType));
    return d;
}

namespace {

template <class E> StoreResult<RowRef> resolve(SqliteConnection& connection, qint32 moId, const char* what)
{
    // The reason text names `what` and the id; for example, a missing currency 7 yields a
    // nullBundleRecord error naming currency and 7.
    const auto missing = [&] {
        return StoreError{StoreError::nullBundleRecord,
                          QStringLiteral("Couldn't found an %1 with id %2").arg(QLatin1String(what)).arg(moId)};
    };
    // An id of 0 fails without a query.
    if (moId == 0)
        return missing();
    auto found = EntityTable<E>::byMoId(connection, moId);
    // A lookup error passes through as it is, distinct from finding no row.
    if (!found)
        return found.error();
    if (!found.value())
        return missing();
    return RowRef(found.value()->pk);
}

} // namespace

StoreStatus Record::setBundlesForSelf(SqliteConnection& connection, const RecordObject& o)
{
    // All three are resolved into locals before any is assigned, so a failure on any one leaves
    // the three relationships as they were.
    auto place = resolve<MyObject>(connection, o.repository_id, "account");
    if (!place)
        return place.error();
    auto counter = resolve<MyObject>(connection, o.category_id, "object");
    if (!counter)
        return counter.error();
    auto money = resolve<Currency>(connection, o.currency_id, "currency");
    if (!money)
        return money.error();
    account = place.value();
    object = counter.value();
    currency = money.value();
    return {};
}

RecordObject Record::recordObject() const
{
    RecordObject values;
    values.record_id = moId;
    values.repository_id = accountId;
    values.category_id = objectId;
    values.currency_id = currencyID;
    values.date = operationDate;
    values.sum = difference;
    values.comment = comment;
    // The flags go out as 1 or 0.
    values.isCurrency_change = isCurrencyChange ? 1 : 0;
    values.is_duty = isDuty ? 1 : 0;
    values.operation_type = operationType;
    return values;
}

StoreStatus Record::setDataFromRecordObject(SqliteConnection& connection, const RecordObject& o)
{
    // Runs before any field changes, so a failed lookup returns with the record untouched.
    if (auto bundles = setBundlesForSelf(connection, o); !bundles)
        return bundles;
    comment = o.comment.isNull() ? QString(QLatin1String("")) : o.comment;
    difference = o.sum;
    objectId = o.category_id;
    operationType = o.operation_type;
    accountId = o.repository_id;
    currencyID = o.currency_id;
    isDuty = o.is_duty != 0;
    isCurrencyChange = o.isCurrency_change != 0;
    return {};
}

QString Record::time() const
{
    return DateFormatRU::stringFromDate(operationDate, QStringLiteral("HH:mm"));
}

QString Record::makeSumWithoutDot(double amount)
{
    return WireFormat::centsText(amount);
}

QString Record::getStringFromDate(const QDateTime& date)
{
    return WireFormat::textFromDate(date);
}

QDateTime Record::getDateFromString(const QString& text)
{
    return WireFormat::dateFromText(text);
}

QString Record::getDayStringFromDate(const QDateTime& date)
{
    // Converted to local time first, so the day is the local date; an operation at 23:30 UTC may
    // show as the next day.
    return date.toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
}

double sumRecordDifferences(const std::vector<Record>& records)
{
    // The total is rounded once after summing, not each difference.
    return sumToCents(records, [](const Record& record) { return record.difference; });
}
