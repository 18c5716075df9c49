/*
 * Year view: captions use MonthHistoryDS's month names, and steps land on 1 January.
 */
#include "reports/YearHistoryDS.h"

#include "platform/Localization.h"
#include "reports/HistoryRanges.h"

QString YearHistoryDS::getButtonDateTitle() const
{
    return QString::number(selectedDate().toLocalTime().date().year()) + QLatin1Char(' ') +
        Localized(QStringLiteral("год"));
}

QString YearHistoryDS::captionForRow(int /*index*/, const HistoryRangeRow& row) const
{
    // Each row is one month, so the local month number of its start picks the name.
    return getMonthName(row.range.start.toLocalTime().date().month());
}

void YearHistoryDS::makeDateWithShift(int steps)
{
    moveTo(HistoryRanges::shiftedByYears(selectedDate(), steps));
}

std::vector<DateRange> YearHistoryDS::subRanges() const
{
    return HistoryRanges::monthsOfYear(selectedDate());
}
