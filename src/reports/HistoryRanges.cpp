/*
 * Builds every range from local calendar dates turned into start-of-day instants, so each boundary
 * is a local midnight (or the day's first valid time) rather than a fixed count of seconds.
 */
#include "reports/HistoryRanges.h"

#include <QTimeZone>

namespace {

DateRange daysFrom(const QDate& first, qint64 days)
{
    return {first.startOfDay(), first.addDays(days).startOfDay()};
}

QDate monthStart(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

QDate mondayOf(const QDate& day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday moves back six days and a
    // Monday stays.
    return day.addDays(1 - day.dayOfWeek());
}

} // namespace

DateRange HistoryRanges::rangeOfUnit(HistoryUnit unit, const QDateTime& date)
{
    const QDate day = date.toLocalTime().date();
    switch (unit) {
    case HistoryUnit::day:
        return daysFrom(day, 1);
    case HistoryUnit::week:
        return daysFrom(mondayOf(day), 7);
    case HistoryUnit::month:
        // Month falls through to the code after the switch, which also serves any value outside
        // the enum.
        break;
    }
    const QDate first = monthStart(day);
    return {first.startOfDay(), first.addMonths(1).startOfDay()};
}

std::vector<DateRange> HistoryRanges::daysOfWeek(const QDateTime& date)
{
    const QDate monday = mondayOf(date.toLocalTime().date());
    std::vector<DateRange> days;
    for (int i = 0; i < 7; ++i)
        days.push_back(daysFrom(monday.addDays(i), 1));
    return days;
}

std::vector<DateRange> HistoryRanges::weeksOfMonth(const QDateTime& date)
{
    const DateRange month = rangeOfUnit(HistoryUnit::month, date);
    std::vector<DateRange> weeks;
    QDateTime start = month.start;
    // Each step ends at the next Monday or at the month's end. A 31-day month that starts on a
    // Sunday gives a one-day first week, four full weeks and a two-day last one: six in all, the
    // cap.
    while (start < month.end && weeks.size() < 6) {
        const QDateTime end = std::min(rangeOfUnit(HistoryUnit::week, start).end, month.end);
        weeks.push_back({start, end});
        start = end;
    }
    return weeks;
}

std::vector<DateRange> HistoryRanges::monthsOfYear(const QDateTime& date)
{
    const int year = date.toLocalTime().date().year();
    std::vector<DateRange> months;
    for (int month = 1; month <= 12; ++month)
        months.push_back(rangeOfUnit(HistoryUnit::month, QDate(year, month, 1).startOfDay()));
    return months;
}

QDateTime HistoryRanges::dateInRange(const DateRange& range)
{
    // Half the range's length in milliseconds is added to its start. On a 23-hour day that loses
    // its hour before noon, this reads 12:30 on the clock.
    return range.start.addMSecs(range.start.msecsTo(range.end) / 2);
}

QDateTime HistoryRanges::shiftedByDays(const QDateTime& date, int days)
{
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date().addDays(days);
    const QDateTime shifted(day, local.time());
    if (shifted.isValid())
        return shifted;
    // The time lies in the hour skipped that day: the change itself is the first time after it.
    return QTimeZone::systemTimeZone().nextTransition(day.startOfDay()).atUtc.toLocalTime();
}

QDateTime HistoryRanges::shiftedByMonths(const QDateTime& date, int months)
{
    // Going to the first of the month before adding months avoids clamping the day: the 31st plus
    // one month gives the first of the next month.
    return monthStart(date.toLocalTime().date()).addMonths(months).startOfDay();
}

QDateTime HistoryRanges::shiftedByYears(const QDateTime& date, int years)
{
    return QDate(date.toLocalTime().date().year() + years, 1, 1).startOfDay();
}
