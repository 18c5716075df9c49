// Cent rounding, calendar days across daylight-saving changes, and the service's date texts.
#include "ScopedTimeZone.h"

#include "fakes/ManualClock.h"
#include "foundation/Cents.h"
#include "foundation/Days.h"
#include "foundation/ServerDateFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(CentsTest, RoundsHalvesAwayFromZeroOnTheProduct)
{
    const struct {
        double in;
        double out;
    } cases[] = {
        {0.125, 0.13}, {-0.125, -0.13}, {2.675, 2.67}, {-2.675, -2.67}, {0.285, 0.28},        {1.115, 1.11},
        {0.165, 0.17}, {1.005, 1.0},    {0.0, 0.0},    {-0.004, -0.0},  {1234.5678, 1234.57},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundToCents(c.in), c.out) << c.in;
}

TEST(CentsTest, SumsAreRoundedOnce)
{
    const std::vector<double> amounts{0.1, 0.2, 0.004};
    EXPECT_DOUBLE_EQ(sumToCents(amounts, [](double a) { return a; }), 0.3);
    EXPECT_DOUBLE_EQ(sumToCents(std::vector<double>{}, [](double a) { return a; }), 0.0);
}

// The days on which the clocks change: 23- and 25-hour days in both zones.
struct ChangeDay {
    const char* zone;
    QDate day;
    qint64 lengthSeconds;
};

class EndOfDayTest : public testing::TestWithParam<ChangeDay> { };

TEST_P(EndOfDayTest, IsTheLastSecondOfTheLocalDay)
{
    const ChangeDay& c = GetParam();
    const ScopedTimeZone zone(c.zone);
    const QDateTime start = c.day.startOfDay(Qt::LocalTime);
    ASSERT_EQ(start.secsTo(c.day.addDays(1).startOfDay(Qt::LocalTime)), c.lengthSeconds) << "not a change day";
    for (const QTime& time : {QTime(0, 0), QTime(1, 30), QTime(4, 0), QTime(12, 0), QTime(23, 59, 59)}) {
        const QDateTime end = endOfDay(QDateTime(c.day, time, Qt::LocalTime));
        EXPECT_EQ(end.date(), c.day) << c.zone << " " << time.toString().toStdString();
        EXPECT_EQ(end.time(), QTime(23, 59, 59)) << c.zone;
        EXPECT_EQ(start.secsTo(end), c.lengthSeconds - 1);
    }
    EXPECT_EQ(nextDay(QDateTime(c.day, QTime(15, 0), Qt::LocalTime)), c.day.addDays(1).startOfDay(Qt::LocalTime));
}

INSTANTIATE_TEST_SUITE_P(DaylightSaving, EndOfDayTest,
                         testing::Values(ChangeDay{"Europe/Berlin", QDate(2024, 3, 31), 82800},
                                         ChangeDay{"Europe/Berlin", QDate(2024, 10, 27), 90000},
                                         ChangeDay{"Europe/Moscow", QDate(2010, 3, 28), 82800},
                                         ChangeDay{"Europe/Moscow", QDate(2010, 10, 31), 90000}));

TEST(EndOfDayTest, OrdinaryDayAndAMomentGivenInUtc)
{
    const ScopedTimeZone zone("Europe/Moscow");
    EXPECT_EQ(endOfDay(localTime(2024, 3, 8, 9, 5)), localTime(2024, 3, 8, 23, 59, 59));
    // 22:30 UTC on 7 March is already 8 March in Moscow.
    EXPECT_EQ(endOfDay(QDateTime(QDate(2024, 3, 7), QTime(22, 30), Qt::UTC)), localTime(2024, 3, 8, 23, 59, 59));
}

TEST(ServerDateTest, TodayStringAcrossYearEnds)
{
    const ScopedTimeZone zone("Europe/Berlin");
    ManualClock clock(localTime(2024, 12, 30, 10, 0));
    EXPECT_EQ(todayServerDateString(), QStringLiteral("2024-12-30")); // not the week-based year
    clock.set(localTime(2027, 1, 1, 0, 0));
    EXPECT_EQ(todayServerDateString(), QStringLiteral("2027-01-01"));
    clock.set(QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC)); // already 2025 in Berlin
    EXPECT_EQ(todayServerDateString(), QStringLiteral("2025-01-01"));
}

TEST(ServerDateTest, DatesTravelInTheDeviceTimeZone)
{
    const ScopedTimeZone zone("Europe/Moscow");
    const QDateTime utc(QDate(2024, 3, 8), QTime(6, 5), Qt::UTC);
    EXPECT_EQ(ServerDateFormat::stringFromDate(utc), QStringLiteral("2024-03-08 09:05:00"));
    EXPECT_EQ(ServerDateFormat::dateFromString(QStringLiteral("2024-03-08 09:05:00")), utc);
}

// The texts written at fixed places against the general pattern formatter: ordinary days, both
// clock changes, the ends of a year and of the four-digit years, and years the fixed places leave
// to the formatter.
TEST(ServerDateTest, WrittenTextsAgreeWithThePatternFormatter)
{
    const ScopedTimeZone zone("Europe/Berlin");
    const QDateTime dates[] = {
        QDateTime(QDate(2024, 3, 8), QTime(9, 5, 7)),   QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59)),
        QDateTime(QDate(2024, 3, 31), QTime(3, 0)),     QDateTime(QDate(2024, 10, 27), QTime(2, 30)),
        QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(1000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(12, 0)),   QDateTime(QDate(999, 5, 1), QTime(8, 0)),
        QDateTime(QDate(12345, 1, 1), QTime(8, 0)),     QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC),
        QDateTime()};
    for (const QDateTime& date : dates) {
        const QDateTime local = date.toLocalTime();
        EXPECT_EQ(ServerDateFormat::stringFromDate(date),
                  QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            << date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(ServerDateFormat::dayStringFromDate(date),
                  QLocale::c().toString(local.date(), QStringLiteral("yyyy-MM-dd")))
            << date.toString(Qt::ISODate).toStdString();
    }
}

TEST(ServerDateTest, UnreadableTextsGiveNoDate)
{
    const ScopedTimeZone zone("Europe/Berlin");
    for (const char* text : {"", "2024-03-08", "2024-03-08T09:05:00", "2024-13-01 00:00:00", "2024-02-30 10:00:00",
                             "2024-03-08 25:00:00", "2024-03-08 09:05:00x", "garbage"}) {
        EXPECT_FALSE(ServerDateFormat::dateFromString(QLatin1String(text)).isValid()) << text;
    }
    EXPECT_FALSE(ServerDateFormat::dateFromString(QString()).isValid());
}

// The fixed-place reader against the general pattern parser, around both clock changes of two
// zones (the hour skipped in spring, the hour repeated in autumn) and on texts that are not dates.
TEST(ServerDateTest, FixedReaderAgreesWithTheGeneralParser)
{
    const char* texts[] = {
        "2024-03-31 01:59:59", "2024-03-31 03:00:00", "2024-03-31 03:30:00", "2024-10-27 01:59:59",
        "2024-10-27 02:00:00", "2024-10-27 02:30:00", "2024-10-27 03:00:00", "2010-03-28 01:30:00",
        "2010-03-28 03:30:00", "2010-10-31 02:30:00", "2010-10-31 03:30:00", "2024-02-29 23:59:59",
        "2023-02-29 12:00:00", "1970-01-01 00:00:00", "2038-01-19 03:14:08", "9999-12-31 23:59:59",
        "2024-03-08 24:00:00", "2024-03-08 12:60:00", "2024-03-08 12:00:60", "2024-00-10 12:00:00",
        "2024-03-00 12:00:00", "2024-3-08 12:00:00",  "2024-03-08 1:00:000", "2024/03/08 12:00:00",
        "2024-03-08T12:00:00", "2024-03-08 12:00",    "2024-03-08 12:0a:00", "2024-03-08  12:00:0",
    };
    for (const char* zoneName : {"Europe/Berlin", "Europe/Moscow"}) {
        const ScopedTimeZone zone(zoneName);
        for (const char* text : texts) {
            const QString string = QLatin1String(text);
            const QDateTime general = QDateTime::fromString(string, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            EXPECT_EQ(ServerDateFormat::dateFromString(string), general) << zoneName << " " << text;
            // In the system's zone looked up once, and in local time when no zone could be looked
            // up: the same day and wall time (in the hour repeated in autumn either of its two
            // moments has them).
            for (const QDateTime& read : {ServerDateFormat::dateFromString(string, QTimeZone::systemTimeZone()),
                                          ServerDateFormat::dateFromString(string, QTimeZone())}) {
                EXPECT_EQ(read.isValid(), general.isValid()) << zoneName << " " << text;
                EXPECT_EQ(read.toLocalTime().date(), general.date()) << zoneName << " " << text;
                EXPECT_EQ(read.toLocalTime().time(), general.time()) << zoneName << " " << text;
            }
            EXPECT_EQ(ServerDateFormat::isDateText(string), general.isValid()) << zoneName << " " << text;
        }
    }
}

// A local-time reading of the repeated hour takes whichever moment the C library's last
// conversion suggests; a reading in a zone takes the same one every time.
TEST(ServerDateTest, RepeatedWallTimeInAZoneIsTheSameMomentWhateverCameBefore)
{
    const ScopedTimeZone zone("Europe/Berlin");
    const QTimeZone berlin = QTimeZone::systemTimeZone();
    const QString repeated = QStringLiteral("2024-10-27 02:30:00");
    const QDateTime fresh = ServerDateFormat::dateFromString(repeated, berlin);
    for (const char* before : {"2024-07-01 12:00:00", "2024-12-01 12:00:00", "2024-10-27 01:59:59"}) {
        ServerDateFormat::dateFromString(QLatin1String(before));
        ServerDateFormat::dateFromString(QLatin1String(before), berlin);
        EXPECT_EQ(ServerDateFormat::dateFromString(repeated, berlin), fresh) << before;
    }
    EXPECT_EQ(fresh.toLocalTime().time(), QTime(2, 30));
}

TEST(ServerDateTest, SkippedWallTimeIsReadAfterTheChange)
{
    const ScopedTimeZone zone("Europe/Berlin");
    const QString skipped = QStringLiteral("2024-03-31 02:30:00");
    for (const QDateTime& read : {ServerDateFormat::dateFromString(skipped),
                                  ServerDateFormat::dateFromString(skipped, QTimeZone::systemTimeZone())}) {
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(read.toUTC(), QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC));
    }
}

} // namespace
