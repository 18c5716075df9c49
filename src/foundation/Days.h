#pragma once
// Calendar days in the Gregorian calendar and the device's current time zone. A day is from
// one local midnight to the next, so a daylight-saving change day lasts 23 or 25 hours.
#include <QDateTime>
#include <QString>

// The last second of the day that holds the date: the next day's start minus 1 s.
QDateTime endOfDay(const QDateTime& date);
// The start of the following day (the time of day dropped, one calendar day added).
QDateTime nextDay(const QDateTime& date);
// Today (Clock::shared()) as "yyyy-MM-dd".
QString todayServerDateString();
