#pragma once
// What every screen asks of amounts and picked days: the two-part amount text, the short
// currency name and the date an operation gets when the user picks a day.
#include <QDateTime>
#include <QString>
#include <QStringList>

class BaseVCCategory {
public:
    // [signed integer part grouped by " " every 3 digits, the two decimals]; the amount is
    // rounded to cents with ties to even (1234567.891 -> ["1 234 567", "89"]).
    static QStringList makeSumStringArr(double amount);
    // A name of 4 characters or more is cut to its first 3.
    static QString makeCurrencySubString(const QString& currencyName);

    // The date of an operation for a picked day: the previous date when it equals the picked
    // one, now for today, 00:01:00 for a future day and 23:59:00 for a past one.
    // `previous` may be invalid (a new operation).
    static QDateTime getDateFromDateByDate(const QDateTime& previous, const QDateTime& picked);
    static bool isSameDayDateAndDate(const QDateTime& first, const QDateTime& second);
    // The day's start plus 60 s (later) or the day's end minus 60 s (not later); the date
    // unchanged when it is invalid.
    static QDateTime getNewDateFromDateLaterFlag(const QDateTime& date, bool later);
};
