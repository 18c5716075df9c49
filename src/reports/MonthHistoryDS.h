#pragma once
// The month view of the history: one row per Monday-based week of the month, the first and the
// last cut at the month's ends, then the month's totals. Months are stepped by calendar months
// to their first day.
#include "reports/WeekHistoryDS.h"

class MonthHistoryDS : public WeekHistoryDS {
public:
    using WeekHistoryDS::WeekHistoryDS;

    QString getButtonDateTitle() const override;
    // "03.03-09.03".
    QString captionForRow(int index, const HistoryRangeRow& row) const override;
    int finerPeriod() const override { return 1; }

    // The localised name of month 1..12.
    static QString getMonthName(int month);

protected:
    void makeDateWithShift(int steps) override;
    std::vector<DateRange> subRanges() const override;
};
