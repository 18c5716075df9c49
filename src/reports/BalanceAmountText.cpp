/*
 * Turns a sum into grouped whole digits and a two-digit fraction: the absolute value is rounded to
 * whole cents, the cents are split by 100, the whole part is grouped, and the sign is added back
 * in front.
 */
#include "reports/BalanceAmountText.h"

#include <cmath>

namespace {

// Cents beyond this do not fit the 64-bit count they are written from.
constexpr double largestSum = 9.0e16;

} // namespace

BalanceAmountText::Parts BalanceAmountText::split(double sum)
{
    if (!std::isfinite(sum) || std::fabs(sum) >= largestSum)
        return {QStringLiteral("—"), QString()};
    const qint64 cents = qint64(std::llround(std::fabs(sum) * 100.0));
    QString digits = QString::number(cents / 100);
    // Spaces go in from the right: "1234567" gets one at 4, then at 1, giving "1 234 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    // A sum such as -0.004 rounds to zero cents and is written "0.00", not "-0.00".
    const bool negative = sum < 0 && cents != 0;
    return {(negative ? QStringLiteral("-") : QString()) + digits,
            QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'))};
}

QString BalanceAmountText::text(double sum)
{
    const Parts parts = split(sum);
    return parts.fraction.isEmpty() ? parts.whole : parts.whole + QLatin1Char('.') + parts.fraction;
}
