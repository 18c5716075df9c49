/*
 * Reads leading white space, an optional sign and ASCII digits, stopping at the first other
 * character. A value out of range saturates at the limits, and intValue clamps the result into 32
 * bits.
 */
#include "foundation/NumericText.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <limits>

namespace {

qsizetype skipSpaces(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

qint64 NumericText::longLongValue(QStringView text)
{
    qsizetype i = skipSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Accumulate towards the sign's side so the most negative value is reachable.
    constexpr qint64 high = std::numeric_limits<qint64>::max();
    constexpr qint64 low = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - '0';
        if (!negative) {
            // With value 922337203685477580 and digit 8, (high - 8) / 10 is 922337203685477579, so
            // high is returned before the multiplication can overflow.
            if (value > (high - digit) / 10)
                return high;
            value = value * 10 + digit;
        } else {
            // The division truncates towards zero, so with digit 8 the value -922337203685477580
            // passes and reaches low exactly.
            if (value < (low + digit) / 10)
                return low;
            value = value * 10 - digit;
        }
    }
    // No digits give 0.
    return value;
}

qint32 NumericText::intValue(QStringView text)
{
    const qint64 value = longLongValue(text);
    return static_cast<qint32>(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}
