#pragma once
// The month a date picker shows, stepped by the calendar (never by a count of hours, so a
// month with a daylight-saving change is a month like any other), and the six weeks of its
// grid, Monday first. The picked day goes back at the time of day the caller had.
#include <QDateTime>
#include <QList>

class KalLogic {
public:
    static constexpr int gridDayCount = 42;

    explicit KalLogic(QDate date);

    // The first day of the shown month.
    QDate baseDate() const { return baseDate_; }
    void moveToMonthForDate(QDate date);
    void retreatToPreviousMonth();
    void advanceToFollowingMonth();

    // Six whole weeks from the Monday on or before the first of the month.
    QList<QDate> gridDays() const;
    bool isInShownMonth(QDate date) const;

    // `day` at the wall-clock time of `current`; a time the day does not have (the hour the
    // clocks skip) moves on by the skipped hour, as the clocks do.
    static QDateTime dateOnDay(QDate day, const QDateTime& current);

private:
    QDate baseDate_;
};
