/*
 * endOfDay is built on nextDay, so both take their day boundaries from the same local midnight.
 */
#include "foundation/Days.h"

#include "foundation/ServerDateFormat.h"
#include "platform/Clock.h"

QDateTime endOfDay(const QDateTime& date)
{
    return nextDay(date).addSecs(-1);
}

QDateTime nextDay(const QDateTime& date)
{
    return date.toLocalTime().date().addDays(1).startOfDay(Qt::LocalTime);
}

QString todayServerDateString()
{
    return ServerDateFormat::dayStringFromDate(Clock::shared().now());
}
