// Texts crossing the service boundary (escaping and entity decoding), trimming, the
// case-insensitive substring rule, numbers read from texts and the amounts a record may take.
#include "foundation/AllFunc.h"
#include "foundation/AmountRule.h"
#include "foundation/ContainsString.h"
#include "foundation/NumericText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(AllFuncTest, InsertHtmlCodesIsTheWireFormat)
{
    EXPECT_EQ(AllFunc::insertHTMLCodes(QStringLiteral("a<b & 'c' \"d\" >")),
              QStringLiteral("a&lt;b &amp; \\&#039;c\\&#039; &quot;d&quot; &gt;"));
    EXPECT_EQ(AllFunc::insertHTMLCodes(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
    EXPECT_EQ(AllFunc::insertHTMLCodes(QString()), QStringLiteral(""));
    EXPECT_FALSE(AllFunc::insertHTMLCodes(QString()).isNull());
}

TEST(AllFuncTest, EscapedTextsComeBackUnchanged)
{
    for (const QString& text :
         {QStringLiteral("x < y & 'a' 'b'"), QStringLiteral("Кафе \"Ёлка\" & <бар>"), QStringLiteral("")})
        EXPECT_EQ(AllFunc::replaceHTMLCodes(AllFunc::insertHTMLCodes(text)), text) << text.toStdString();
}

TEST(AllFuncTest, ReplaceHtmlCodesDecodesWhatItKnowsAndKeepsTheRest)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a&nbsp;b", "a&nbsp;b"},
        {"&#x414;", "&#x414;"},
        {"&#1044;", "Д"},
        {"&#0;", "&#0;"},
        {"&laquo;x&raquo;", "«x»"},
        {"&amp;quot;", "\""},
        {"\\&#039;", "'"},
        {"\\&amp;#039;", "'"},
        {"\\&quot;", "\""},
        {"&AMP;", "&AMP;"}, // names compare with case
        {"AT&T no semicolon", "AT&T no semicolon"},
        {"&amp;amp;lt;", "<"}, // decoded until nothing changes
        {"a & b &amp; c;", "a & b & c;"},
        {"&;", "&;"},
        {"&#65601;", "A"}, // 65601 modulo 65536
        {"tail &", "tail &"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllFunc::replaceHTMLCodes(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
    EXPECT_EQ(AllFunc::replaceHTMLCodes(QString()), QStringLiteral(""));
}

TEST(AllFuncTest, TrimSpaces)
{
    EXPECT_EQ(AllFunc::trimSpaces(QStringLiteral(" \t\n a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(AllFunc::trimSpaces(QString()), QStringLiteral(""));
    EXPECT_FALSE(AllFunc::trimSpaces(QString()).isNull());
}

TEST(ContainsStringTest, IsCaseInsensitiveWithTheEmptyRules)
{
    const struct {
        QString receiver;
        QString text;
        bool contains;
    } cases[] = {
        {QStringLiteral("CARD PAID"), QStringLiteral("paid"), true},
        {QStringLiteral("Оплата ПОКУПКИ"), QStringLiteral("покупки"), true},
        {QStringLiteral("abc"), QStringLiteral("abd"), false},
        {QStringLiteral(""), QStringLiteral("a"), false},
        {QStringLiteral(""), QStringLiteral(""), false},
        {QStringLiteral("abc"), QStringLiteral(""), true},
        {QStringLiteral("abc"), QString(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsString(c.receiver, c.text), c.contains)
            << c.receiver.toStdString() << " / " << c.text.toStdString();
}

TEST(NumericTextTest, LeadingNumbersOrZero)
{
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+5", 5},
        {"x1F", 0},
        {"", 0},
        {"-", 0},
        {"9223372036854775808", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumericText::longLongValue(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(NumericText::intValue(u"99999999999"), std::numeric_limits<qint32>::max());
}

TEST(AmountRuleTest, FiniteAboveZeroAndNotAboveTheCeiling)
{
    using Verdict = AmountRule::Verdict;
    const struct {
        double amount;
        Verdict verdict;
    } cases[] = {
        {0.01, Verdict::accepted},
        {9223372036854.0, Verdict::accepted},
        {std::numeric_limits<double>::denorm_min(), Verdict::accepted},
        {0.0, Verdict::invalid},
        {-0.0, Verdict::invalid},
        {-5.0, Verdict::invalid},
        {std::numeric_limits<double>::infinity(), Verdict::invalid},
        {-std::numeric_limits<double>::infinity(), Verdict::invalid},
        {std::numeric_limits<double>::quiet_NaN(), Verdict::invalid},
        {9223372036854.01, Verdict::aboveCeiling},
        {99999999999999999.0, Verdict::aboveCeiling},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AmountRule::judge(c.amount), c.verdict) << c.amount;
        EXPECT_EQ(AmountRule::accepts(c.amount), c.verdict == Verdict::accepted) << c.amount;
    }
}

} // namespace
