// The date picker's month: steps across month ends and years by the calendar, six whole weeks
// from Monday, and the picked day keeping the wall-clock time across the daylight-saving changes
// of Europe/Berlin (29 March 2026 forward, 25 October 2026 back).
#include "entry/kit/KalLogic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class KalLogicTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    static void TearDownTestSuite()
    {
        unsetenv("TZ");
        tzset();
    }
};

TEST_F(KalLogicTest, StepsMonthsByTheCalendar)
{
    KalLogic logic(QDate(2026, 1, 31));
    EXPECT_EQ(logic.baseDate(), QDate(2026, 1, 1));
    logic.advanceToFollowingMonth();
    EXPECT_EQ(logic.baseDate(), QDate(2026, 2, 1));
    EXPECT_TRUE(logic.isInShownMonth(QDate(2026, 2, 28)));
    EXPECT_FALSE(logic.isInShownMonth(QDate(2026, 3, 1)));
    logic.moveToMonthForDate(QDate(2026, 12, 31));
    logic.advanceToFollowingMonth();
    EXPECT_EQ(logic.baseDate(), QDate(2027, 1, 1));
    logic.retreatToPreviousMonth();
    logic.retreatToPreviousMonth();
    EXPECT_EQ(logic.baseDate(), QDate(2026, 11, 1));
}

TEST_F(KalLogicTest, GridIsSixWeeksFromTheMondayBeforeTheFirst)
{
    const KalLogic march(QDate(2026, 3, 15)); // 1 March 2026 is a Sunday
    const QList<QDate> days = march.gridDays();
    ASSERT_EQ(days.size(), KalLogic::gridDayCount);
    EXPECT_EQ(days.front(), QDate(2026, 2, 23));
    EXPECT_EQ(days.back(), QDate(2026, 4, 5));
    EXPECT_EQ(days.count(QDate(2026, 3, 29)), 1); // the short day is one day like any other
    for (qsizetype i = 1; i < days.size(); ++i)
        EXPECT_EQ(days[i - 1].daysTo(days[i]), 1);
}

TEST_F(KalLogicTest, PickedDayKeepsTheWallClockTimeAcrossDaylightSaving)
{
    const QDateTime noon(QDate(2026, 3, 28), QTime(12, 0));
    EXPECT_EQ(KalLogic::dateOnDay(QDate(2026, 3, 30), noon), QDateTime(QDate(2026, 3, 30), QTime(12, 0)));
    EXPECT_EQ(noon.secsTo(KalLogic::dateOnDay(QDate(2026, 3, 30), noon)), 2 * 86400 - 3600);
    const QDateTime october(QDate(2026, 10, 24), QTime(23, 30));
    EXPECT_EQ(KalLogic::dateOnDay(QDate(2026, 10, 26), october).time(), QTime(23, 30));
    // The hour the clocks skip does not exist on that day: the time moves on by it.
    const QDateTime early(QDate(2026, 3, 1), QTime(2, 30));
    const QDateTime skipped = KalLogic::dateOnDay(QDate(2026, 3, 29), early);
    ASSERT_TRUE(skipped.isValid());
    EXPECT_EQ(skipped.date(), QDate(2026, 3, 29));
    EXPECT_EQ(skipped.time(), QTime(3, 30));
}

} // namespace
