/*
 * Collects integers as the comma-joined items of one JSON array: append adds a bare number,
 * appendRow adds a nested array, and text wraps everything in the outer brackets.
 */
#include "store/sqlite/JsonIntegers.h"

namespace {

void appendItem(QByteArray& items, const QByteArray& item)
{
    if (!items.isEmpty())
        items += ',';
    items += item;
}

} // namespace

void JsonIntegers::append(qint64 value)
{
    appendItem(items_, QByteArray::number(value));
}

void JsonIntegers::appendRow(std::initializer_list<qint64> row)
{
    QByteArray values;
    for (const qint64 value : row)
        appendItem(values, QByteArray::number(value));
    // For example, append(1) then appendRow({3, 7}) leaves the items 1,[3,7].
    appendItem(items_, '[' + values + ']');
}

QString JsonIntegers::text() const
{
    return QLatin1Char('[') + QString::fromLatin1(items_) + QLatin1Char(']');
}
