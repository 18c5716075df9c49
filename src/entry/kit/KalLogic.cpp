/*
 * Keeps the shown month as its first day, steps it with addMonths, and lays out a 42-day grid from
 * the Monday on or before that first.
 */
#include "entry/kit/KalLogic.h"

KalLogic::KalLogic(QDate date)
{
    moveToMonthForDate(date);
}

void KalLogic::moveToMonthForDate(QDate date)
{
    // Day 1 keeps later addMonths steps exact: from the 31st, a step would clamp to a shorter
    // month's last day.
    baseDate_ = QDate(date.year(), date.month(), 1);
}

void KalLogic::retreatToPreviousMonth()
{
    baseDate_ = baseDate_.addMonths(-1);
}

void KalLogic::advanceToFollowingMonth()
{
    baseDate_ = baseDate_.addMonths(1);
}

QList<QDate> KalLogic::gridDays() const
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a first that falls on a Thursday (4)
    // goes back 3 days to a Monday.
    const QDate first = baseDate_.addDays(1 - baseDate_.dayOfWeek());
    QList<QDate> days;
    for (int i = 0; i < gridDayCount; ++i)
        days << first.addDays(i);
    return days;
}

bool KalLogic::isInShownMonth(QDate date) const
{
    return date.year() == baseDate_.year() && date.month() == baseDate_.month();
}

QDateTime KalLogic::dateOnDay(QDate day, const QDateTime& current)
{
    // An invalid current gives midnight.
    const QTime time = current.isValid() ? current.time() : QTime(0, 0);
    const QDateTime onDay(day, time);
    if (onDay.isValid())
        return onDay;
    // The skipped hour: as much time after the day's start as the wall clock says.
    return day.startOfDay().addSecs(QTime(0, 0).secsTo(time));
}
