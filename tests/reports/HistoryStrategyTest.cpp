// The history strategies' loading on their own queues: a load ends on the main thread on every
// path (a failed read too), a new date while one is pending is ignored but a change heard then
// reads the period again once it ends, the same date and types show
// the rows already loaded, a strategy that goes with a load queued loads nothing; and the
// periods' titles and steps.
#include "reports/DayHistoryDS.h"
#include "reports/HistoryParent.h"
#include "reports/MonthHistoryDS.h"
#include "reports/YearHistoryDS.h"
#include "store/ScreenStoreFixture.h"
#include "support/EventLoop.h"

namespace {

class Parent final : public HistoryParent {
public:
    void activityIndicator(bool animating) override { animating_ = animating; }
    void historyLoaded() override { ++loaded; }

    int loaded = 0;
    bool animating_ = false;
};

class HistoryStrategyTest : public ScreenStoreFixture {
protected:
    void loaded(const BaseHistoryDS& strategy, int count)
    {
        ASSERT_TRUE(waitUntil([&] { return parent.loaded == count; }));
        EXPECT_FALSE(strategy.isLoading());
        EXPECT_FALSE(parent.animating_);
        ASSERT_TRUE(strategy.historyArray());
    }

    Parent parent;
};

} // namespace

TEST_F(HistoryStrategyTest, ALoadEndsOnTheMainThreadAndAChangeHeardMeanwhileLoadsAgain)
{
    insertRecord(userPk, at(2026, 3, 10, 9), -10.0);
    insertRecord(userPk, at(2026, 3, 11, 9), -20.0);
    DayHistoryDS day(&parent, dir.path());

    day.setDateAndOperationTypes(at(2026, 3, 10, 12), std::nullopt);
    EXPECT_TRUE(day.isLoading());
    EXPECT_TRUE(parent.animating_);
    EXPECT_FALSE(day.historyArray());
    day.setDateAndOperationTypes(at(2026, 3, 11, 12), std::nullopt); // ignored: a load is pending
    day.updateData(); // a change heard meanwhile: the same day again once this load ends
    loaded(day, 2);
    EXPECT_EQ(day.selectedDate(), at(2026, 3, 10, 12));
    EXPECT_EQ(day.historyArray()->rows.size(), 1u);

    // Nothing changed: the rows stand and the load ends at once, without reading.
    day.setDateAndOperationTypes(at(2026, 3, 10, 12), BaseHistoryDS::Types{3, 2, 4, 5});
    EXPECT_FALSE(day.isLoading());
    EXPECT_EQ(parent.loaded, 3);

    // Changed data while hidden: the same date loads again.
    insertRecord(userPk, at(2026, 3, 10, 10), -1.0);
    day.setNeedRecalc();
    day.setDateAndOperationTypes(std::nullopt, std::nullopt);
    EXPECT_TRUE(day.isLoading());
    loaded(day, 4);
    EXPECT_EQ(day.historyArray()->rows.size(), 2u);
    EXPECT_FALSE(day.needRecalc());

    day.setNextDate();
    loaded(day, 5);
    EXPECT_EQ(day.selectedDate(), at(2026, 3, 11, 12));
    EXPECT_EQ(day.historyArray()->rows.size(), 1u);
}

TEST_F(HistoryStrategyTest, AFailedReadStillEndsTheLoad)
{
    MonthHistoryDS month(&parent, dir.path());
    setCurrentFamilyId(4242);
    month.setDateAndOperationTypes(at(2026, 3, 10, 12), std::nullopt);
    loaded(month, 1);
    EXPECT_TRUE(month.historyArray()->failed);
}

TEST_F(HistoryStrategyTest, AStrategyThatGoesWithALoadQueuedLoadsNothing)
{
    {
        YearHistoryDS year(&parent, dir.path());
        year.setDateAndOperationTypes(at(2026, 3, 10, 12), std::nullopt);
    }
    spinEventLoop(50);
    EXPECT_EQ(parent.loaded, 0);
}

TEST_F(HistoryStrategyTest, TitlesAndStepsOfThePeriods)
{
    DayHistoryDS day(nullptr, dir.path());
    WeekHistoryDS week(nullptr, dir.path());
    MonthHistoryDS month(nullptr, dir.path());
    YearHistoryDS year(nullptr, dir.path());
    const struct {
        BaseHistoryDS* strategy;
        QString title;
        QString next;
    } cases[] = {
        {&week, "23.03-29.03", "30.03-05.04"},
        {&month, "Март 2026", "Апрель 2026"},
        {&year, "2026 год", "2027 год"},
    };
    for (const auto& c : cases) {
        c.strategy->setDateAndOperationTypes(at(2026, 3, 26, 12), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !c.strategy->isLoading(); }));
        EXPECT_EQ(c.strategy->getButtonDateTitle(), c.title);
        c.strategy->setNextDate();
        ASSERT_TRUE(waitUntil([&] { return !c.strategy->isLoading(); }));
        EXPECT_EQ(c.strategy->getButtonDateTitle(), c.next);
    }
    EXPECT_EQ(week.historyArray()->ranges.size(), 7u);
    EXPECT_EQ(month.historyArray()->ranges.size(), 5u); // April 2026: Wednesday 1st to Thursday 30th
    EXPECT_EQ(year.historyArray()->ranges.size(), 12u);
    EXPECT_EQ(week.captionForRow(0, week.historyArray()->ranges.front()), "Понедельник 30.03");
    EXPECT_EQ(month.captionForRow(0, month.historyArray()->ranges.front()), "01.04-05.04");
    EXPECT_EQ(year.captionForRow(0, year.historyArray()->ranges.front()), "Январь");

    // The day steps by calendar days across the change to summer time, keeping the time.
    day.setDateAndOperationTypes(at(2026, 3, 28, 12), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !day.isLoading(); }));
    day.setNextDate();
    ASSERT_TRUE(waitUntil([&] { return !day.isLoading(); }));
    EXPECT_EQ(day.selectedDate(), at(2026, 3, 29, 12));
}
