#include "foundation/ServerDateFormat.h"

#include <QLocale>

#include <optional>
#include <utility>

namespace {

const QString dateTimePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString dayPattern = QStringLiteral("yyyy-MM-dd");

// The decimal number of `count` ASCII digits at `from`; -1 when any of them is not a digit.
int digits(const QString& text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

// The day and the wall time of a server date text. The service writes one shape only, so the
// fields are read at their fixed places: a general pattern parser costs a fifth of a large import.
std::optional<std::pair<QDate, QTime>> partsOf(const QString& text)
{
    if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-') ||
        text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return std::nullopt;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int dayOfMonth = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate day(year, month, dayOfMonth);
    const QTime time(hour, minute, second);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair{day, time};
}

// The date of a server text in `zone` (a Qt::TimeSpec or a QTimeZone).
template <class Zone> QDateTime dateIn(const QString& text, const Zone& zone)
{
    const std::optional<std::pair<QDate, QTime>> parts = partsOf(text);
    if (!parts)
        return {};
    const auto& [day, time] = *parts;
    const QDateTime date(day, time, zone);
    if (date.isValid())
        return date;
    // The wall time does not exist (clocks moved forward): count the seconds from midnight.
    return day.startOfDay(zone).addSecs(time.msecsSinceStartOfDay() / 1000);
}

} // namespace

QString ServerDateFormat::stringFromDate(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime(), dateTimePattern);
}

QDateTime ServerDateFormat::dateFromString(const QString& text)
{
    return dateIn(text, Qt::LocalTime);
}

QDateTime ServerDateFormat::dateFromString(const QString& text, const QTimeZone& zone)
{
    if (!zone.isValid())
        return dateFromString(text);
    return dateIn(text, zone);
}

bool ServerDateFormat::isDateText(const QString& text)
{
    return partsOf(text).has_value();
}

QString ServerDateFormat::dayStringFromDate(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime().date(), dayPattern);
}
