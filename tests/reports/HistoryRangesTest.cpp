// The history's calendar as tables of cases in a zone with daylight saving (Europe/Berlin: the
// clocks go forward on 29 March 2026 and back on 25 October 2026): the day, week and month that
// hold a date, the days of a week (seven distinct days, also in a week with a change), the week
// slices of a month, and the steps between periods.
#include "reports/HistoryRanges.h"

#include "foundation/ScopedTimeZone.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

QString text(const DateRange& range)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    return range.start.toString(format) + " / " + range.end.toString(format);
}

QStringList texts(const std::vector<DateRange>& ranges)
{
    QStringList all;
    for (const DateRange& range : ranges)
        all << text(range);
    return all;
}

class HistoryRangesTest : public testing::Test {
protected:
    ScopedTimeZone zone{"Europe/Berlin"};
};

} // namespace

TEST_F(HistoryRangesTest, TheUnitThatHoldsADateStartsAtLocalMidnightAndWeeksOnMonday)
{
    // Weeks start on Monday even where the locale starts them on Sunday.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        HistoryUnit unit;
        QDateTime date;
        QString expected;
        qint64 hours;
    } cases[] = {
        {HistoryUnit::day, localTime(2026, 3, 10, 12, 0), "2026-03-10 00:00 / 2026-03-11 00:00", 24},
        {HistoryUnit::day, localTime(2026, 3, 29, 23, 59), "2026-03-29 00:00 / 2026-03-30 00:00", 23},
        {HistoryUnit::day, localTime(2026, 10, 25, 0, 0), "2026-10-25 00:00 / 2026-10-26 00:00", 25},
        {HistoryUnit::week, localTime(2026, 3, 25, 12, 0), "2026-03-23 00:00 / 2026-03-30 00:00", 167},
        {HistoryUnit::week, localTime(2026, 3, 29, 12, 0), "2026-03-23 00:00 / 2026-03-30 00:00", 167},
        {HistoryUnit::week, localTime(2026, 3, 30, 0, 0), "2026-03-30 00:00 / 2026-04-06 00:00", 168},
        {HistoryUnit::month, localTime(2026, 3, 31, 23, 0), "2026-03-01 00:00 / 2026-04-01 00:00", 743},
        {HistoryUnit::month, localTime(2028, 2, 29, 12, 0), "2028-02-01 00:00 / 2028-03-01 00:00", 696},
    };
    for (const auto& c : cases) {
        const DateRange range = HistoryRanges::rangeOfUnit(c.unit, c.date);
        EXPECT_EQ(text(range), c.expected) << c.date.toString().toStdString();
        EXPECT_EQ(range.start.secsTo(range.end), c.hours * 3600) << c.expected.toStdString();
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(HistoryRangesTest, AWeekWithADaylightSavingChangeHasSevenDistinctDays)
{
    for (const QDateTime& date : {localTime(2026, 3, 26, 8, 0), localTime(2026, 10, 25, 2, 30)}) {
        const std::vector<DateRange> days = HistoryRanges::daysOfWeek(date);
        ASSERT_EQ(days.size(), 7u);
        QSet<QDate> seen;
        for (std::size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days[i].start.time(), QTime(0, 0));
            EXPECT_EQ(days[i].start.date().dayOfWeek(), int(i) + 1);
            if (i > 0) {
                EXPECT_EQ(days[i].start, days[i - 1].end); // no gap, no overlap
            }
            seen.insert(days[i].start.date());
        }
        EXPECT_EQ(seen.size(), 7);
        EXPECT_EQ(days.front().start, HistoryRanges::rangeOfUnit(HistoryUnit::week, date).start);
        EXPECT_EQ(days.back().end, HistoryRanges::rangeOfUnit(HistoryUnit::week, date).end);
    }
}

TEST_F(HistoryRangesTest, AMonthIsSlicedIntoMondayWeeksCutAtItsEnds)
{
    const struct {
        QDateTime date;
        QStringList weeks;
    } cases[] = {
        // February 2027 begins on a Monday and has 28 days: four whole weeks.
        {localTime(2027, 2, 14, 12, 0),
         {"2027-02-01 00:00 / 2027-02-08 00:00", "2027-02-08 00:00 / 2027-02-15 00:00",
          "2027-02-15 00:00 / 2027-02-22 00:00", "2027-02-22 00:00 / 2027-03-01 00:00"}},
        // March 2026 begins on a Sunday and has 31 days: six rows, the first of one day, the last
        // ending with the month although its week goes on into April.
        {localTime(2026, 3, 1, 0, 0),
         {"2026-03-01 00:00 / 2026-03-02 00:00", "2026-03-02 00:00 / 2026-03-09 00:00",
          "2026-03-09 00:00 / 2026-03-16 00:00", "2026-03-16 00:00 / 2026-03-23 00:00",
          "2026-03-23 00:00 / 2026-03-30 00:00", "2026-03-30 00:00 / 2026-04-01 00:00"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(HistoryRanges::weeksOfMonth(c.date)), c.weeks);

    const std::vector<DateRange> months = HistoryRanges::monthsOfYear(localTime(2026, 7, 4, 9, 0));
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(text(months.front()), "2026-01-01 00:00 / 2026-02-01 00:00");
    EXPECT_EQ(text(months.back()), "2026-12-01 00:00 / 2027-01-01 00:00");
    for (std::size_t i = 1; i < months.size(); ++i)
        EXPECT_EQ(months[i].start, months[i - 1].end);
}

TEST_F(HistoryRangesTest, StepsFollowTheCalendar)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    const struct {
        QDateTime moved;
        QString expected;
    } cases[] = {
        // A day step keeps the time of day across both changes (86,400 s would not).
        {HistoryRanges::shiftedByDays(localTime(2026, 3, 28, 12, 0), 1), "2026-03-29 12:00"},
        {HistoryRanges::shiftedByDays(localTime(2026, 3, 30, 0, 30), -1), "2026-03-29 00:30"},
        {HistoryRanges::shiftedByDays(localTime(2026, 10, 24, 23, 30), 1), "2026-10-25 23:30"},
        {HistoryRanges::shiftedByDays(localTime(2026, 10, 20, 0, 0), 7), "2026-10-27 00:00"},
        // A day or week step into the hour the spring change skips lands where the gap ends; one
        // into the repeated autumn hour keeps its time.
        {HistoryRanges::shiftedByDays(localTime(2026, 3, 28, 2, 30), 1), "2026-03-29 03:00"},
        {HistoryRanges::shiftedByDays(localTime(2026, 3, 30, 2, 0), -1), "2026-03-29 03:00"},
        {HistoryRanges::shiftedByDays(localTime(2026, 3, 22, 2, 15), 7), "2026-03-29 03:00"},
        {HistoryRanges::shiftedByDays(localTime(2026, 10, 24, 2, 30), 1), "2026-10-25 02:30"},
        // A month step drops the day: 31 January goes to 1 February, not to 3 March.
        {HistoryRanges::shiftedByMonths(localTime(2026, 1, 31, 18, 0), 1), "2026-02-01 00:00"},
        {HistoryRanges::shiftedByMonths(localTime(2026, 1, 31, 18, 0), -1), "2025-12-01 00:00"},
        {HistoryRanges::shiftedByYears(localTime(2026, 6, 15, 18, 0), 1), "2027-01-01 00:00"},
        // A tap on a sub-period opens the finer view in its middle: noon of a day.
        {HistoryRanges::dateInRange(HistoryRanges::rangeOfUnit(HistoryUnit::day, localTime(2026, 3, 3, 8, 0))),
         "2026-03-03 12:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.moved.toString(format), c.expected);
}
