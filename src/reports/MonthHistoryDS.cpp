/*
 * Supplies the month view's title, row captions, step and sub-ranges. Loading is inherited from
 * the week view, which turns each sub-range into a row of sums.
 */
#include "reports/MonthHistoryDS.h"

#include "platform/Localization.h"
#include "reports/HistoryRanges.h"

#include <array>

namespace {

const std::array<const char*, 12> monthesOfYear{"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                                "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

} // namespace

QString MonthHistoryDS::getMonthName(int month)
{
    // Maps month 1 to index 0 and month 12 to index 11 (12 + 11 = 23, and 23 % 12 = 11).
    return Localized(QString::fromUtf8(monthesOfYear[std::size_t((month + 11) % 12)]));
}

QString MonthHistoryDS::getButtonDateTitle() const
{
    const QDate day = selectedDate().toLocalTime().date();
    return getMonthName(day.month()) + QLatin1Char(' ') + QString::number(day.year());
}

QString MonthHistoryDS::captionForRow(int /*index*/, const HistoryRangeRow& row) const
{
    // A range ends at the next range's start, so one minute back gives its last day: a week that
    // ends at Monday 00:00 shows the Sunday.
    return dayText(row.range.start) + QLatin1Char('-') + dayText(row.range.end.addSecs(-60));
}

void MonthHistoryDS::makeDateWithShift(int steps)
{
    moveTo(HistoryRanges::shiftedByMonths(selectedDate(), steps));
}

std::vector<DateRange> MonthHistoryDS::subRanges() const
{
    return HistoryRanges::weeksOfMonth(selectedDate());
}
