#include "reports/BalanceAmountText.h"

#include <cmath>

BalanceAmountText::Parts BalanceAmountText::split(double sum)
{
    const qint64 cents = qint64(std::llround(std::fabs(sum) * 100.0));
    QString digits = QString::number(cents / 100);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    const bool negative = sum < 0 && cents != 0;
    return {(negative ? QStringLiteral("-") : QString()) + digits, QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'))};
}
