// The service's value forms: prefix number reads, flags, cents and dates.
#include "store/entities/WireFormat.h"

#include <gtest/gtest.h>

#include <limits>

// The int readers skip leading spaces, take an optional sign and digits, and stop at the first
// other character. No digits gives 0. Out-of-range values clamp to the type's limits, so
// 99999999999 gives the qint32 maximum but stays exact in qint64.
TEST(WireFormatTest, integersReadLikeThePlatformsPrefixParse)
{
    struct Case {
        QVariant text;
        qint32 int32;
        qint64 int64;
    };
    const Case cases[] = {
        {QStringLiteral("42"), 42, 42},
        {QStringLiteral("  -17abc"), -17, -17},
        {QStringLiteral("+8"), 8, 8},
        {QStringLiteral("12.9"), 12, 12},
        {QStringLiteral("abc"), 0, 0},
        {QStringLiteral(""), 0, 0},
        {QVariant(), 0, 0},
        {QStringLiteral("-"), 0, 0},
        {QStringLiteral("99999999999"), std::numeric_limits<qint32>::max(), 99999999999LL},
        {QStringLiteral("-99999999999"), std::numeric_limits<qint32>::min(), -99999999999LL},
        {QStringLiteral("99999999999999999999"), std::numeric_limits<qint32>::max(),
         std::numeric_limits<qint64>::max()},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint32>::min(),
         std::numeric_limits<qint64>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WireFormat::int32(c.text), c.int32) << c.text.toString().toStdString();
        EXPECT_EQ(WireFormat::int64(c.text), c.int64) << c.text.toString().toStdString();
    }
}

TEST(WireFormatTest, doublesReadTheirNumericPrefix)
{
    // real reads the longest numeric prefix. "2e" gives 2 because its exponent has no digits, and
    // "1,5" gives 1 because a comma is not a decimal point.
    const std::pair<const char*, double> cases[] = {
        {"64.123456", 64.123456},
        {" -1.5x", -1.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2e", 2.0},
        {"x1", 0.0},
        {"", 0.0},
        {"-", 0.0},
        {"1,5", 1.0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(WireFormat::real(QString::fromLatin1(text)), expected) << text;
}

TEST(WireFormatTest, onlyTheTextFIsNo)
{
    // flag is false only for the exact text "f". "F", "false", "0", "" and a missing key all read
    // as true. flagIfPresent gives no value for a missing key.
    const QVariantMap map{{"f", "f"}, {"F", "F"}, {"false", "false"}, {"zero", "0"}, {"t", "t"}, {"empty", ""}};
    EXPECT_FALSE(WireFormat::flag(map, "f"));
    for (const char* yes : {"F", "false", "zero", "t", "empty", "absent"})
        EXPECT_TRUE(WireFormat::flag(map, QString::fromLatin1(yes))) << yes;
    EXPECT_FALSE(WireFormat::flagIfPresent(map, "absent").has_value());
    EXPECT_EQ(WireFormat::flagIfPresent(map, "f"), false);
}

TEST(WireFormatTest, centsTravelAsWholeNumbersWithHalvesToEven)
{
    EXPECT_DOUBLE_EQ(WireFormat::amountFromCents("-1250"), -12.5);
    EXPECT_DOUBLE_EQ(WireFormat::amountFromCents("12345"), 123.45);
    EXPECT_DOUBLE_EQ(WireFormat::amountFromCents("garbage"), 0.0);
    // centsText scales by 100 and rounds halves to even: 0.125 becomes 12.5 and then 12, while
    // 0.375 becomes 37.5 and then 38. fixedText rounds the same way at two decimals.
    const std::pair<double, const char*> sent[] = {
        {0.125, "12"}, {0.375, "38"}, {-12.5, "-1250"}, {0.0, "0"}, {1234567.89, "123456789"},
    };
    for (const auto& [amount, text] : sent)
        EXPECT_EQ(WireFormat::centsText(amount), QLatin1String(text)) << amount;
    EXPECT_EQ(WireFormat::fixedText(0.125, 2), "0.12");
    EXPECT_EQ(WireFormat::fixedText(0.375, 2), "0.38");
}

TEST(WireFormatTest, datesAreLocalSecondsAndMismatchesAreInvalid)
{
    // The text form is date, a space, then a 24-hour time with seconds, read as local time.
    const QDateTime date = WireFormat::dateFromText("2024-03-08 09:05:00");
    ASSERT_TRUE(date.isValid());
    EXPECT_EQ(date, QDateTime(QDate(2024, 3, 8), QTime(9, 5, 0)));
    EXPECT_EQ(WireFormat::textFromDate(date), "2024-03-08 09:05:00");
    // Calendar year, not week year: 30 December 2024 lies in week 1 of 2025.
    EXPECT_EQ(WireFormat::textFromDate(QDateTime(QDate(2024, 12, 30), QTime(23, 59, 59))), "2024-12-30 23:59:59");
    // A missing time, a T separator, month 13 or free text all give an invalid date instead of a
    // guess.
    for (const char* bad : {"", "2024-03-08", "2024-03-08T09:05:00", "2024-13-01 00:00:00", "yesterday"})
        EXPECT_FALSE(WireFormat::dateFromText(QString::fromLatin1(bad)).isValid()) << bad;
    // An invalid date gives a null string, not an empty one.
    EXPECT_TRUE(WireFormat::textFromDate(QDateTime()).isNull());
}
