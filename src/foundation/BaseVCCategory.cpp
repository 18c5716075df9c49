/*
 * Formats amounts as a grouped integer text and a decimal text, shortens currency names and picks
 * the date an operation gets for a chosen day. The current time comes from Clock::shared(), and
 * every day comparison is made in local time.
 */
#include "foundation/BaseVCCategory.h"

#include "platform/Clock.h"

#include <cstdio>

namespace {

constexpr qint64 oneMinute = 60;

QString groupThousands(const QString& digits)
{
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes before each digit that starts a group of three counted from the right:
        // "1234567" breaks before index 1 and index 4, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(' ');
        grouped += digits.at(i);
    }
    return grouped;
}

} // namespace

QStringList BaseVCCategory::makeSumStringArr(double amount)
{
    // printf rounds the exact binary value with ties to even, as the screens always showed it.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.2f", amount);
    QString text = QString::fromLatin1(buffer);
    // The sign is taken off before grouping so it never counts as a digit; -0.004 prints "-0.00"
    // and comes back as "0", "00".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const QString integerPart = text.section(QLatin1Char('.'), 0, 0);
    const QString decimals = text.section(QLatin1Char('.'), 1, 1);
    // A negative amount that rounds to zero is shown without a sign.
    const bool showSign = negative && (integerPart != QLatin1String("0") || decimals != QLatin1String("00"));
    return {(showSign ? QStringLiteral("-") : QString()) + groupThousands(integerPart), decimals};
}

QString BaseVCCategory::makeCurrencySubString(const QString& currencyName)
{
    return currencyName.size() >= 4 ? currencyName.left(3) : currencyName;
}

QDateTime BaseVCCategory::getDateFromDateByDate(const QDateTime& previous, const QDateTime& picked)
{
    if (previous.isValid() && previous == picked)
        return previous;
    const QDateTime now = Clock::shared().now();
    if (isSameDayDateAndDate(picked, now))
        return now;
    // Today has already returned, so picked >= now means a later day (00:01:00) and anything else
    // an earlier one (23:59:00).
    return getNewDateFromDateLaterFlag(picked, picked >= now);
}

bool BaseVCCategory::isSameDayDateAndDate(const QDateTime& first, const QDateTime& second)
{
    return first.toLocalTime().date() == second.toLocalTime().date();
}

QDateTime BaseVCCategory::getNewDateFromDateLaterFlag(const QDateTime& date, bool later)
{
    if (!date.isValid())
        return date;
    const QDate day = date.toLocalTime().date();
    if (later)
        return day.startOfDay(Qt::LocalTime).addSecs(oneMinute);
    return day.addDays(1).startOfDay(Qt::LocalTime).addSecs(-oneMinute);
}
