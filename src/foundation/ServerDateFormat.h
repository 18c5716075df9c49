#pragma once
// Dates as the service writes and reads them: "yyyy-MM-dd HH:mm:ss" in the device's time zone
// (also the CSV date), and days as "yyyy-MM-dd". Stateless, so any thread may use it.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

class ServerDateFormat {
public:
    static QString stringFromDate(const QDateTime& date);
    // An invalid QDateTime when the text does not match the pattern. A wall time that the
    // clocks skip on a daylight-saving day is read as the same time after the change.
    static QDateTime dateFromString(const QString& text);
    // The same in `zone`, or in local time when `zone` is not valid. For many dates at once: a
    // local-time reading looks at the system's time zone again for every date, while the caller
    // of this one looks it up once (QTimeZone::systemTimeZone()).
    static QDateTime dateFromString(const QString& text, const QTimeZone& zone);
    // Whether dateFromString reads a date from the text, without building it: a local date costs
    // a look at the system's time zone.
    static bool isDateText(const QString& text);
    static QString dayStringFromDate(const QDateTime& date);
};
