#pragma once
// The year view of the history: one row per month of the year, then the year's totals. Years
// are stepped to their 1 January.
#include "reports/MonthHistoryDS.h"

class YearHistoryDS final : public MonthHistoryDS {
public:
    using MonthHistoryDS::MonthHistoryDS;

    QString getButtonDateTitle() const override;
    // The month's name.
    QString captionForRow(int index, const HistoryRangeRow& row) const override;
    int finerPeriod() const override { return 2; }

protected:
    void makeDateWithShift(int steps) override;
    std::vector<DateRange> subRanges() const override;
};
