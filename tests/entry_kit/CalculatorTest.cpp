// The amount calculator: precedence and associativity, the six-decimal intermediate texts, the
// four-decimal result, each error with the token it points at, and the values that must not
// give a result at all (division by zero, overflow, a number too large to read, NaN, the 32-bit
// remainder edge); results printed with C's rounding of ties.
#include "entry/kit/calculator/Calculator.h"
#include "entry/kit/calculator/ExpressionEvaluator.h"
#include "entry/kit/calculator/ExpressionUtility.h"
#include "platform/Localization.h"

#include <gtest/gtest.h>

// 309 nines: a number above the largest double.
#define NINES_309                                                                                                      \
    "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999" \
    "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999" \
    "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"

namespace {

struct Case {
    const char* expression;
    const char* result; // nullptr: no result
    const char* error; // message key; nullptr: no error
    int errorIndex = -1;
};

const Case cases[] = {
    // arithmetic, precedence and associativity
    {"2+3*4", "14", nullptr},
    {"(2+3)*4", "20", nullptr},
    {"2^3^2", "512", nullptr},
    {"8-3-2", "3", nullptr},
    {"7%3", "1", nullptr},
    {"7.9%2.9", "1", nullptr},
    {"7%0", "7", nullptr},
    {"10/3", "3.3333", nullptr},
    {"1/3*3", "1", nullptr},
    {"1/0.000001", "1000000", nullptr},
    {"2/3", "0.6667", nullptr},
    {"100.10", "100.1", nullptr},
    {"0.00001", "0", nullptr},
    {"0-0.00001", "-0", nullptr},
    {"12abc", "12", nullptr},
    {"1.2.3", "1.2", nullptr},
    {" 120 + 35*2 ", "190", nullptr},
    {"9223372036855", "9223372036855", nullptr},
    // ties printed as C's printf prints them (1/32 = 0.03125, 1/128 = 0.0078125 exactly)
    {"1/32", "0.0312", nullptr},
    {"1/128*1000000", "7812", nullptr},
    // the 32-bit remainder: operands clamp, and INT_MIN % -1 does not trap
    {"(0-2147483648)%(0-1)", "0", nullptr},
    {"99999999999%10", "7", nullptr},
    // validation errors, in the order they are checked
    {"", nullptr, "Incomplete Expression.", -1},
    {"()", nullptr, "Incomplete Expression.", 1},
    {"(5", nullptr, "Mismatched Parenthesis.", 0},
    {"5)", nullptr, "Mismatched Parenthesis.", 1},
    {"-5", nullptr, "Missing Operand for Operator.", 0},
    {"-7%3", nullptr, "Missing Operand for Operator.", 0},
    {"3*-2", nullptr, "Missing Operand for Operator.", 1},
    {"1,5", nullptr, "Incomplete Expression.", 1},
    {"1 000", nullptr, "Incomplete Expression.", 1},
    {"abc", nullptr, "Incomplete Expression.", -1},
    // evaluation errors leave no result
    {"1/0", nullptr, "Dividing by zero.", 1},
    {"1/0.0000001", nullptr, "Dividing by zero.", 1},
    {"2+1/0", nullptr, "Dividing by zero.", 3},
    {"2^99999", nullptr, "Value out of range.", 1},
    {"(0-8)^0.5", nullptr, "Value out of range.", 5},
    {"10^300*10^300", nullptr, "Value out of range.", 3},
    // a number too large for a double is out of range, never 0
    {"10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000",
     nullptr, "Value out of range.", 0},
    {"10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000+1",
     nullptr, "Value out of range.", 1},
    // ... also where dividing by it or cutting it to 32 bits would give a finite value
    {"1/" NINES_309, nullptr, "Value out of range.", 1},
    {"5+1/" NINES_309, nullptr, "Value out of range.", 3},
    {NINES_309 "%7", nullptr, "Value out of range.", 1},
    {"7%" NINES_309, nullptr, "Value out of range.", 1},
};

TEST(CalculatorTest, TableOfExpressions)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const ExpressionResult outcome = Calculator::calculate(QString::fromUtf8(c.expression));
        EXPECT_EQ(outcome.IsError, c.error != nullptr);
        if (c.error) {
            EXPECT_EQ(outcome.ErrorMessage, Localized(QString::fromLatin1(c.error)));
            EXPECT_EQ(outcome.ErrorTokenIndex, c.errorIndex);
            EXPECT_FALSE(outcome.result.has_value());
        } else {
            EXPECT_TRUE(outcome.ErrorMessage.isEmpty());
            EXPECT_EQ(outcome.ErrorTokenIndex, -1);
            ASSERT_TRUE(outcome.result.has_value());
            EXPECT_EQ(*outcome.result, QString::fromLatin1(c.result));
        }
    }
}

TEST(CalculatorTest, PostfixOrderFollowsPrecedence)
{
    const ExpressionResult outcome = Calculator::calculate(QStringLiteral("1+2*3^2^1-4"));
    QStringList postfix;
    for (const RawToken& token : outcome.PostfixTokens)
        postfix << token.LinearToken;
    EXPECT_EQ(postfix.join(QLatin1Char(' ')), QStringLiteral("1 2 3 2 1 ^ ^ * + 4 -"));
}

TEST(CalculatorTest, OperatorTokensAreTheEightCharactersOnly)
{
    for (const char c : QByteArrayLiteral("+-*/%^()"))
        EXPECT_TRUE(ExpressionUtility::CreateOperatorToken(QLatin1Char(c)).has_value()) << c;
    for (const char c : QByteArrayLiteral("x,= ."))
        EXPECT_FALSE(ExpressionUtility::CreateOperatorToken(QLatin1Char(c)).has_value()) << c;
}

} // namespace
