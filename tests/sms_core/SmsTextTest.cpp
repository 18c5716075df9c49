// Pasteboard texts: their normal form and which of them are worth sending.
#include "smsimport/core/SmsText.h"
#include "smsimport/core/SmsSynchronization.h"

#include <gtest/gtest.h>

namespace {

TEST(SmsTextTest, NormalForm)
{
    // Runs of spaces, tabs and line breaks become one space, the ends are trimmed, and square
    // brackets become round ones.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Card *1234\n\n paid  [shop] ", "Card *1234 paid (shop)"},
        {"a\t\tb\r\nc", "a b c"},
        {" \n\t ", ""},
        {"[[x]]", "((x))"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smsText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SmsTextTest, Validity)
{
    // A text is sent when it holds a digit and is at most 512 characters long; the http1 and HTTPS
    // cases fail while htt1 passes.
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {QStringLiteral("123"), true},
        {QStringLiteral("12"), true},
        {QStringLiteral("htt1"), true},
        {QStringLiteral("Покупка 1500 р"), true},
        {QString(511, QLatin1Char('a')) + QLatin1Char('1'), true},
        {QString(512, QLatin1Char('a')) + QLatin1Char('1'), false}, // 513 characters
        {QStringLiteral("no digits here"), false},
        {QStringLiteral("HTTPS://bank.example/1"), false},
        {QStringLiteral("http1"), false},
        {QStringLiteral(""), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmsSynchronization::isValidSmsText(c.text), c.valid) << c.text.left(20).toStdString();
}

} // namespace
