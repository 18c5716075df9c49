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

// Decoding is taken again on what it made until nothing changes; these are the results of that
// on the shapes where it matters: what one decoding makes, read again, and where a backslash form
// meets the entity inside it, the one that was whole first wins.
TEST(AllFuncTest, ReplaceHtmlCodesDecodesWhatItMadeUntilNothingChanges)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&amp;amp;amp;amp;gt;", ">"},
        {"&amp;amp;nbsp;", "&nbsp;"}, // an unknown name comes out once its "&" is decoded
        {"&amp;#1044;", "Д"},
        {"&#38;lt;", "<"}, // a numeric "&"
        {"&lt&#59;", "<"}, // a numeric ";" closes an entity before it
        {"&l&#116;;", "<"}, // a numeric letter completes one
        {"&amp;#38;#38;#59;", ";"},
        {"&&&&;", "&&&&;"},
        {"&&amp;;", "&&;"},
        {"&amp;&amp;;", "&&;"},
        {"a&b&c", "a&b&c"},
        {"&", "&"},
        {";&", ";&"},
        {"&#;", "&#;"},
        {"&#0038;", "&"},
        {"&# 38;", "&"}, // the number as numbers are read: blanks before it skipped
        {"&#38x;", "&"}, // and whatever follows it ignored
        {"&#-65498;", "&"}, // modulo 65536
        {"&#00;", "&#00;"},
        {"&#x26;", "&#x26;"},
        {"&Amp;amp;", "&Amp;amp;"},
        {"\\\\&#039;", "\\'"}, // a backslash before the backslash form stays
        {"\\\\&amp;quot;", "\\\""},
        {"\\&amp;amp;#039;", "'"}, // the backslash form whole after one decoding
        {"\\&#38;#039;", "'"},
        {"\\&amp;#03&#57;;", "'"},
        {"&#92;&#039;", "\\'"}, // the backslash made by the same decoding as the entity after it
        {"&#92;&#38;#039;", "'"}, // made one decoding before
        {"&#92;&amp;amp;#039;", "'"},
        {"&amp;#92;&#38\\&#039;;#039;", "\\'"},
        {"&#92\\&amp;#039;;&amp;#039;", "'"},
        {"&#92\\&amp;quot;;&amp;quot;", "\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllFunc::replaceHTMLCodes(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
}

// The shapes that took each decoding once per level or searched from every "&": their results.
TEST(AllFuncTest, ReplaceHtmlCodesOnLongShapes)
{
    const int count = 100000;
    EXPECT_EQ(AllFunc::replaceHTMLCodes(QStringLiteral("&amp;") + QStringLiteral("amp;").repeated(count)),
              QStringLiteral("&"));
    EXPECT_EQ(AllFunc::replaceHTMLCodes(QStringLiteral("&amp;") + QStringLiteral("amp;").repeated(count) +
                                        QStringLiteral("lt;")),
              QStringLiteral("<"));
    const QString ampersands = QString(10 * count, QLatin1Char('&')) + QLatin1Char(';');
    EXPECT_EQ(AllFunc::replaceHTMLCodes(ampersands), ampersands);
    EXPECT_EQ(AllFunc::replaceHTMLCodes(QStringLiteral("x&amp;").repeated(count)),
              QStringLiteral("x&").repeated(count));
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
