/*
 * Week view, and the base of the month and year views. subRanges picks the periods. loader
 * captures them with the filter's types and, when run, makes one row of sums per range and then
 * the period's totals from those rows.
 */
#include "reports/WeekHistoryDS.h"

#include "foundation/DateFormatRU.h"
#include "platform/Localization.h"
#include "reports/HistoryRanges.h"
#include "reports/HistorySums.h"
#include "store/sqlite/StoreTry.h"

#include <array>

namespace {

const std::array<const char*, 7> daysOfWeek{"Понедельник", "Вторник", "Среда",      "Четверг",
                                            "Пятница",     "Суббота", "Воскресенье"};

} // namespace

WeekHistoryDS::WeekHistoryDS(HistoryParent* parent, QString storeDirectory)
    : BaseHistoryDS(parent, std::move(storeDirectory), {incomeType, expenseType})
{
}

QString WeekHistoryDS::dayText(const QDateTime& date)
{
    return DateFormatRU::stringFromDate(date, QStringLiteral("dd.MM"));
}

QString WeekHistoryDS::getButtonDateTitle() const
{
    const DateRange week = HistoryRanges::rangeOfUnit(HistoryUnit::week, selectedDate());
    // The week's end is the next Monday's start, so a minute back lands on Sunday.
    return dayText(week.start) + QLatin1Char('-') + dayText(week.end.addSecs(-60));
}

QString WeekHistoryDS::captionForRow(int index, const HistoryRangeRow& row) const
{
    // Rows come Monday first from daysOfWeek, so index 0 is Monday. The modulo keeps the index
    // inside the seven names.
    return Localized(QString::fromUtf8(daysOfWeek[std::size_t(index % 7)])) + QLatin1Char(' ') +
        dayText(row.range.start);
}

void WeekHistoryDS::makeDateWithShift(int steps)
{
    // A week is seven calendar days, stepped through shiftedByDays, so a clock change does not
    // move the time of day.
    moveTo(HistoryRanges::shiftedByDays(selectedDate(), 7 * steps));
}

std::vector<DateRange> WeekHistoryDS::subRanges() const
{
    return HistoryRanges::daysOfWeek(selectedDate());
}

HistoryLoad::Body WeekHistoryDS::loader() const
{
    // Ranges and types are copied into the closure now, and `this` is not captured, so the body
    // run later on the load queue never touches this object.
    return [ranges = subRanges(), types = operationTypes()](HistoryLoad& load) -> StoreResult<HistoryContent> {
        HistoryContent content;
        for (const DateRange& range : ranges) {
            LW_TRY_ASSIGN(row, load.rangeRow(range, types));
            content.ranges.push_back(std::move(row));
        }
        content.totals = HistorySums::totalsByCurrencyForRanges(content.ranges, load.currencies());
        return content;
    };
}
