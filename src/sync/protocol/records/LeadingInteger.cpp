/*
 * Reads the leading integer one digit at a time and stops at the 64-bit ends instead of wrapping,
 * so any text gives a defined value.
 */
#include "sync/protocol/records/LeadingInteger.h"

#include <limits>

qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const int digit = text.at(i).digitValue();
        // Checked before multiplying, so value * 10 + digit never overflows. For example,
        // "9223372036854775808" stops at its last digit and gives the maximum, or the minimum
        // after a minus sign.
        if (value > (kMax - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
