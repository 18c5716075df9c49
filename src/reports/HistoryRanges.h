#pragma once
// The calendar of the history views, in the Gregorian calendar and the device time zone with
// weeks that start on Monday whatever the locale says: the day, week or month that holds a date
// as [start, next start), the sub-periods the coarser views list, and the steps between periods.
// Days and weeks are stepped by calendar days, so a week that holds a daylight-saving change
// still has seven distinct days and a step across one lands on the next calendar day.
#include "store/entities/DateRange.h"

#include <vector>

enum class HistoryUnit { day, week, month };

class HistoryRanges {
public:
    static DateRange rangeOfUnit(HistoryUnit unit, const QDateTime& date);
    // The seven days of the week that holds the date, Monday first.
    static std::vector<DateRange> daysOfWeek(const QDateTime& date);
    // The Monday-based weeks of the month that holds the date, the first and the last cut at the
    // month's ends (at most six).
    static std::vector<DateRange> weeksOfMonth(const QDateTime& date);
    // The twelve months of the year that holds the date.
    static std::vector<DateRange> monthsOfYear(const QDateTime& date);
    // The instant halfway through the range (noon of an ordinary day).
    static QDateTime dateInRange(const DateRange& range);

    // Whole calendar days, keeping the time of day; a time the spring clock change skips on the
    // day reached becomes the first time after the gap.
    static QDateTime shiftedByDays(const QDateTime& date, int days);
    // The first day of the month so many months on, at 00:00 (the day of the month is dropped).
    static QDateTime shiftedByMonths(const QDateTime& date, int months);
    // 1 January so many years on, at 00:00.
    static QDateTime shiftedByYears(const QDateTime& date, int years);
};
