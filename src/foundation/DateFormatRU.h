#pragma once
// Dates on screens: the day-relative texts of the lists ("Сегодня", "Вчера") and date texts in
// the Russian locale for patterns set by the caller. Stateless (each call formats with its own
// pattern), so the main thread and the queues can use it at the same time.
#include <QDateTime>
#include <QString>

class DateFormatRU {
public:
    // In the "ru_RU" locale and the device time zone.
    static QString stringFromDate(const QDateTime& date, const QString& pattern);
    // In the locale of the interface language (Russian or English) and the device time zone.
    static QString stringInInterfaceLocale(const QDateTime& date, const QString& pattern);
    // An invalid QDateTime when the text does not match the pattern.
    static QDateTime dateFromString(const QString& text, const QString& pattern);

    // Today: "Сегодня"; yesterday (the calendar day before, also across a month's start):
    // "Вчера"; otherwise "d MMM", with the year ("d MMM yyyy") when it is not this year.
    static QString smartDate(const QDateTime& date);
    // As smartDate, but never with the year.
    static QString smartDate1(const QDateTime& date);
    // As smartDate with the time: "Сегодня, HH:mm", "Вчера, HH:mm", "d MMM[ yyyy], HH:mm".
    static QString smartDateAndTime(const QDateTime& date);
};
