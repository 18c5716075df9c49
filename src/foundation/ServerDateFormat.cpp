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

// `value` as `count` decimal digits, zero-padded, at `out`.
void putDigits(char16_t* out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

// The server's text of a day and, when given, a wall time, written at fixed places as the
// reading takes them: an upload writes two dates a record, and a general pattern formatter costs
// more than the rest of the record. Years without four digits are left to the formatter.
std::optional<QString> fixedPlaceText(const QDate& day, const std::optional<QTime>& time)
{
    if (!day.isValid() || day.year() < 1000 || day.year() > 9999 || (time && !time->isValid()))
        return std::nullopt;
    QString text(time ? 19 : 10, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    putDigits(out, day.year(), 4);
    out[4] = u'-';
    putDigits(out + 5, day.month(), 2);
    out[7] = u'-';
    putDigits(out + 8, day.day(), 2);
    if (time) {
        out[10] = u' ';
        putDigits(out + 11, time->hour(), 2);
        out[13] = u':';
        putDigits(out + 14, time->minute(), 2);
        out[16] = u':';
        putDigits(out + 17, time->second(), 2);
    }
    return text;
}

} // namespace

QString ServerDateFormat::stringFromDate(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    if (std::optional<QString> text = fixedPlaceText(local.date(), local.time()))
        return *std::move(text);
    return QLocale::c().toString(local, dateTimePattern);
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
    const QDate day = date.toLocalTime().date();
    if (std::optional<QString> text = fixedPlaceText(day, std::nullopt))
        return *std::move(text);
    return QLocale::c().toString(day, dayPattern);
}
