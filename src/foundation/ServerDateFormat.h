#pragma once
// Dates as the service writes and reads them: "yyyy-MM-dd HH:mm:ss" in the device's time zone
// (also the CSV date), and days as "yyyy-MM-dd". Stateless, so any thread may use it.
#include <QDateTime>
#include <QString>

class ServerDateFormat {
public:
    static QString stringFromDate(const QDateTime& date);
    // An invalid QDateTime when the text does not match the pattern. A wall time that the
    // clocks skip on a daylight-saving day is read as the same time after the change.
    static QDateTime dateFromString(const QString& text);
    // Whether dateFromString reads a date from the text, without building it: a local date costs
    // a look at the system's time zone.
    static bool isDateText(const QString& text);
    static QString dayStringFromDate(const QDateTime& date);
};
