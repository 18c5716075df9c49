// Amount texts, day-relative dates and the date a picked day gives an operation.
#include "ScopedTimeZone.h"

#include "fakes/ManualClock.h"
#include "foundation/BaseVCCategory.h"
#include "foundation/DateFormatRU.h"

#include <gtest/gtest.h>

namespace {

// The integer part is grouped in thousands with spaces, and the two decimals are rounded ties to
// even. So 0.125 gives "12" and 0.375 gives "38". 999.999 carries over to "1 000" and "00", and
// -0.001 loses its sign.
TEST(AmountTextTest, TwoPartsGroupedWithTiesToEven)
{
    const struct {
        double amount;
        const char* integer;
        const char* decimals;
    } cases[] = {
        {1234567.891, "1 234 567", "89"}, {-5, "-5", "00"},          {0.125, "0", "12"},  {0.375, "0", "38"},
        {999.999, "1 000", "00"},         {-1234.5, "-1 234", "50"}, {-0.001, "0", "00"}, {100, "100", "00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseVCCategory::makeSumStringArr(c.amount),
                  (QStringList{QLatin1String(c.integer), QLatin1String(c.decimals)}))
            << c.amount;
}

// Names are cut to their first three characters. Shorter names stay as they are, and a null name
// stays null.
TEST(AmountTextTest, CurrencyNamesAreCutToThree)
{
    EXPECT_EQ(BaseVCCategory::makeCurrencySubString(QStringLiteral("руб.")), QStringLiteral("руб"));
    EXPECT_EQ(BaseVCCategory::makeCurrencySubString(QStringLiteral("USD")), QStringLiteral("USD"));
    EXPECT_EQ(BaseVCCategory::makeCurrencySubString(QString()), QString());
}

// With the clock at 14:20 on 8 March, picking today gives now, a past day gives 23:59 on that day,
// and a future day gives 00:01. An unchanged edited date is kept as it was. The same times hold on
// Berlin's 23-hour and 25-hour days.
TEST(PickedDayTest, DateOfAnOperation)
{
    const ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now = localTime(2024, 3, 8, 14, 20);
    ManualClock clock(now);
    const struct {
        QDateTime previous;
        QDateTime picked;
        QDateTime expected;
    } cases[] = {
        {QDateTime(), localTime(2024, 3, 8, 0, 0), now}, // today: now
        {QDateTime(), localTime(2024, 3, 5, 12, 0), localTime(2024, 3, 5, 23, 59)}, // past day
        {QDateTime(), localTime(2024, 3, 9, 12, 0), localTime(2024, 3, 9, 0, 1)}, // future day
        {localTime(2024, 3, 5, 8, 15), localTime(2024, 3, 5, 8, 15), localTime(2024, 3, 5, 8, 15)}, // edited, same
        {QDateTime(), localTime(2024, 3, 31, 12, 0), localTime(2024, 3, 31, 0, 1)}, // 23-hour day
        {QDateTime(), localTime(2023, 10, 29, 12, 0), localTime(2023, 10, 29, 23, 59)}, // 25-hour day
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseVCCategory::getDateFromDateByDate(c.previous, c.picked), c.expected)
            << c.picked.toString(Qt::ISODate).toStdString();
    // With no date to start from, the later flag gives an invalid date.
    EXPECT_FALSE(BaseVCCategory::getNewDateFromDateLaterFlag(QDateTime(), true).isValid());
}

// The clock is at 1 March 2024, so 29 February is yesterday across the month end. For another
// year, smartDate adds that year while smartDate1 leaves it out. A future day gets its date, not a
// relative word, and smartDateAndTime appends ", HH:mm".
TEST(SmartDateTest, DayRelativeTexts)
{
    const ScopedTimeZone zone("Europe/Moscow");
    ManualClock clock(localTime(2024, 3, 1, 10, 0));
    const struct {
        QDateTime date;
        const char* smart;
        const char* smart1;
        const char* withTime;
    } cases[] = {
        {localTime(2024, 3, 1, 0, 5), "Сегодня", "Сегодня", "Сегодня, 00:05"},
        {localTime(2024, 2, 29, 23, 50), "Вчера", "Вчера", "Вчера, 23:50"}, // the 1st of a month
        {localTime(2024, 2, 28, 9, 7), "28 февр.", "28 февр.", "28 февр., 09:07"},
        {localTime(2023, 12, 31, 18, 0), "31 дек. 2023", "31 дек.", "31 дек. 2023, 18:00"},
        {localTime(2024, 3, 2, 8, 0), "2 мар.", "2 мар.", "2 мар., 08:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateFormatRU::smartDate(c.date), QString::fromUtf8(c.smart));
        EXPECT_EQ(DateFormatRU::smartDate1(c.date), QString::fromUtf8(c.smart1));
        EXPECT_EQ(DateFormatRU::smartDateAndTime(c.date), QString::fromUtf8(c.withTime));
    }
}

// Across the year end, yesterday stays "Вчера" without a year.
TEST(SmartDateTest, YesterdayOnTheFirstOfTheYear)
{
    const ScopedTimeZone zone("Europe/Moscow");
    ManualClock clock(localTime(2025, 1, 1, 9, 0));
    EXPECT_EQ(DateFormatRU::smartDate(localTime(2024, 12, 31, 21, 0)), QStringLiteral("Вчера"));
}

// Writing uses the Russian genitive month name, "марта" for March. Reading follows the given
// pattern, and text that does not fit the pattern gives an invalid date.
TEST(DateFormatRUTest, PatternRoundTripInRussian)
{
    const ScopedTimeZone zone("Europe/Moscow");
    const QDateTime date = localTime(2024, 3, 8, 9, 5);
    EXPECT_EQ(DateFormatRU::stringFromDate(date, QStringLiteral("d MMMM yyyy, HH:mm")),
              QStringLiteral("8 марта 2024, 09:05"));
    EXPECT_EQ(DateFormatRU::dateFromString(QStringLiteral("08.03.2024 09:05"), QStringLiteral("dd.MM.yyyy HH:mm")),
              date);
    EXPECT_FALSE(DateFormatRU::dateFromString(QStringLiteral("8 of March"), QStringLiteral("dd.MM.yyyy")).isValid());
}

} // namespace
