#pragma once
// A range of dates that a screen reads: the day list's [start, end), the history's unit of a
// day, week, month or year. Whether `end` itself belongs to it is up to the read.
#include <QDateTime>

struct DateRange {
    QDateTime start;
    QDateTime end;

    // A range whose end lies before its start, or with a date missing, holds nothing.
    bool isEmpty() const { return !start.isValid() || !end.isValid() || end < start; }
};
