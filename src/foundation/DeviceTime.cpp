/*
 * Leaves dates already zoned to a non-UTC zone untouched and converts all others.
 */
#include "foundation/DeviceTime.h"

#include <QTimeZone>

QDateTime DeviceTime::of(const QDateTime& date)
{
    if (date.timeSpec() == Qt::TimeZone && date.timeZone() != QTimeZone::utc())
        return date;
    return date.toLocalTime();
}
