#pragma once
// The week view of the history, and the frame of the month and year views: one row per
// sub-period (here the seven days of the week, Monday first) with its expense and income sums per
// currency, then the totals of the period. A row opens the next finer view at its sub-period.
#include "reports/BaseHistoryDS.h"

class WeekHistoryDS : public BaseHistoryDS {
public:
    WeekHistoryDS(HistoryParent* parent, QString storeDirectory);

    QString getButtonDateTitle() const override;
    // The text of the row of that sub-period ("Понедельник 03.03").
    virtual QString captionForRow(int index, const HistoryRangeRow& row) const;
    // The period index (0 day, 1 week, 2 month) a tap on a row opens.
    virtual int finerPeriod() const { return 0; }

    // A date as "dd.MM".
    static QString dayText(const QDateTime& date);

protected:
    void makeDateWithShift(int steps) override;
    HistoryLoad::Body loader() const override;
    // The sub-periods of the period shown.
    virtual std::vector<DateRange> subRanges() const;
};
