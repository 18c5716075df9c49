// The amount typed on the widget's pad, in a comma and a point locale: what the field shows, the
// value, the raw text handed to the application, and the ceiling the digits stop at.
#include "widget/Digits.h"
#include "widget/NumberPadKeys.h"

#include <gtest/gtest.h>

namespace {

// Keys: digits, "," for the separator key, "C" for clear.
void press(Digits& digits, const QString& keys)
{
    for (const QChar key : keys) {
        const std::optional<int> index =
            key == QLatin1Char('C') ? NumberPadKeys::clearKey : NumberPadKeys::indexForKey(0, QString(key), {});
        ASSERT_TRUE(index.has_value()) << key.toLatin1();
        NumberPadKeys::press(*index, digits);
    }
}

// In the expected texts "," stands for the locale's decimal separator and "_" for its group
// separator.
QString inLocale(const char* text, const QLocale& locale)
{
    return QString::fromUtf8(text)
        .replace(QLatin1Char(','), locale.decimalPoint())
        .replace(QLatin1Char('_'), locale.groupSeparator());
}

class DigitsTest : public testing::TestWithParam<const char*> { };

TEST_P(DigitsTest, KeysBecomeTextValueAndRawText)
{
    const QLocale locale(QString::fromLatin1(GetParam()));
    const struct {
        const char* keys;
        const char* shown; // nullptr: nothing shown (the placeholder)
        std::optional<double> amount;
        const char* raw;
        Digits::State state;
    } cases[] = {
        {"00", nullptr, std::nullopt, "", Digits::empty},
        {"1234", "1_234", 1234.0, "1234", Digits::integerPart},
        {"1234567", "1_234_567", 1234567.0, "1234567", Digits::integerPart},
        {"10", "10", 10.0, "10", Digits::integerPart},
        {"1,50", "1,50", 1.5, "1,50", Digits::fractionPart},
        {",", "0,", std::nullopt, "0,", Digits::fractionPart},
        {",00", "0,00", std::nullopt, "0,00", Digits::fractionPart},
        {",05", "0,05", 0.05, "0,05", Digits::fractionPart},
        {"1,5,", "1,50", 1.5, "1,50", Digits::fractionPart}, // a second separator is a 0
        {"1,,,5", "1,005", 1.005, "1,005", Digits::fractionPart},
        {"12,3C", nullptr, std::nullopt, "", Digits::empty},
        {"12C7", "7", 7.0, "7", Digits::integerPart},
        // The digits stop at the largest amount.
        {"99999999999999999", "999_999_999_999", 999999999999.0, "999999999999", Digits::integerPart},
        {"9223372036854", "9_223_372_036_854", 9223372036854.0, "9223372036854", Digits::integerPart},
        {"92233720368549", "9_223_372_036_854", 9223372036854.0, "9223372036854", Digits::integerPart},
        {"9223372036854,01", "9_223_372_036_854,0", 9223372036854.0, "9223372036854,0", Digits::fractionPart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Digits digits(locale);
        press(digits, QString::fromLatin1(c.keys));
        EXPECT_EQ(digits.stringValue(), c.shown ? inLocale(c.shown, locale) : QString());
        EXPECT_EQ(digits.stringValue().isNull(), c.shown == nullptr);
        EXPECT_EQ(digits.amount(), c.amount);
        EXPECT_EQ(digits.unifiedAmountText(), inLocale(c.raw, locale));
        EXPECT_EQ(digits.state(), c.state);
    }
}

TEST_P(DigitsTest, AFractionTooSmallToTellFromZeroIsNoAmount)
{
    Digits digits{QLocale(QString::fromLatin1(GetParam()))};
    press(digits, QStringLiteral(",") + QString(400, QLatin1Char('0')) + QStringLiteral("1"));
    EXPECT_EQ(digits.state(), Digits::fractionPart);
    EXPECT_EQ(digits.numberValue(), 0.0);
    EXPECT_FALSE(digits.amount().has_value());
}

// The value is kept beside the texts key by key; it is the typed text's decimal value rounded once
// to a double, to the last bit, however many digits the fraction has: digits past a double's
// whole numbers and past the 18th count, and so does a digit far out that tips a halfway point.
TEST_P(DigitsTest, TheValueIsTheTypedTextsDecimalValueRoundedOnce)
{
    const QLocale locale(QString::fromLatin1(GetParam()));
    // 1 + 2^-53, exactly halfway between 1 and the next double up.
    const QString halfway = QStringLiteral("1,00000000000000011102230246251565404236316680908203125");
    const QString zeros = QString(900, QLatin1Char('0'));
    const struct {
        QString keys;
        double value;
    } cases[] = {
        {QStringLiteral(",3"), 0.3},
        {QStringLiteral("1,1"), 1.1},
        {QStringLiteral("0,07"), 0.07},
        {QStringLiteral("9223372036853,99"), 9223372036853.99},
        {QStringLiteral("123456789,987654321"), 123456789.987654321},
        {QStringLiteral(",9007368434134221"), 0.9007368434134221}, // 16 digits above 2^53
        {QStringLiteral(",0000000000000000001"), 1e-19}, // the 19th digit
        {QStringLiteral(",000000000000000000123"), 1.23e-19},
        {halfway, 1.0}, // to the even neighbour
        {halfway + zeros + QStringLiteral("1"), 1.0000000000000002}, // just above halfway: up
        {halfway + zeros + QStringLiteral("1") + zeros + QStringLiteral("7"), 1.0000000000000002},
        {QStringLiteral("4,") + QString(5000, QLatin1Char('3')), 4.333333333333333333333},
        {QStringLiteral("15,") + QString(3000, QLatin1Char('0')) + QStringLiteral("7"), 15.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.left(40).toStdString());
        Digits digits(locale);
        press(digits, c.keys);
        ASSERT_TRUE(digits.numberValue().has_value());
        EXPECT_EQ(*digits.numberValue(), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, DigitsTest, testing::Values("ru_RU", "en_US"));

} // namespace
