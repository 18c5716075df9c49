/*
 * Formats dates for screens, either with fixed patterns in a shared ru_RU locale or the interface
 * locale, or as day-relative texts. Every public function first brings the date into device time
 * through DeviceTime::of. dayOf classes the day against today from Clock::shared(), and dayText
 * and smartDateAndTime turn that class into text.
 */
#include "foundation/DateFormatRU.h"

#include "foundation/DeviceTime.h"
#include "platform/Clock.h"
#include "platform/Localization.h"

#include <QLocale>

namespace {

enum class Day { Today, Yesterday, ThisYear, OtherYear };

Day dayOf(const QDate& date)
{
    const QDate today = Clock::shared().now().toLocalTime().date();
    if (date == today)
        return Day::Today;
    if (date == today.addDays(-1))
        return Day::Yesterday;
    return date.year() == today.year() ? Day::ThisYear : Day::OtherYear;
}

QString dayText(const QDateTime& local, bool withYear)
{
    switch (dayOf(local.date())) {
    case Day::Today:
        return Localized(QStringLiteral("Сегодня"));
    case Day::Yesterday:
        return Localized(QStringLiteral("Вчера"));
    // Another year without withYear falls through to the short pattern used for this year.
    case Day::OtherYear:
        if (withYear)
            return Localization::locale().toString(local, QStringLiteral("d MMM yyyy"));
        break;
    case Day::ThisYear:
        break;
    }
    return Localization::locale().toString(local, QStringLiteral("d MMM"));
}

// Made once: a locale is read-only once made, so every thread may use it.
const QLocale& russian()
{
    static const QLocale locale(QStringLiteral("ru_RU"));
    return locale;
}

} // namespace

QString DateFormatRU::stringFromDate(const QDateTime& date, const QString& pattern)
{
    return russian().toString(DeviceTime::of(date), pattern);
}

QString DateFormatRU::stringInInterfaceLocale(const QDateTime& date, const QString& pattern)
{
    return Localization::locale().toString(DeviceTime::of(date), pattern);
}

QDateTime DateFormatRU::dateFromString(const QString& text, const QString& pattern)
{
    return russian().toDateTime(text, pattern);
}

QString DateFormatRU::smartDate(const QDateTime& date)
{
    return dayText(DeviceTime::of(date), true);
}

QString DateFormatRU::smartDate1(const QDateTime& date)
{
    return dayText(DeviceTime::of(date), false);
}

QString DateFormatRU::smartDateAndTime(const QDateTime& date)
{
    const QDateTime local = DeviceTime::of(date);
    // The time uses the C locale, so its text never depends on the interface language.
    const QString time = QLocale::c().toString(local.time(), QStringLiteral("HH:mm"));
    switch (dayOf(local.date())) {
    case Day::Today:
        // Today and yesterday put the time into a localized template through %@ instead of
        // appending it.
        return Localization::format(QStringLiteral("Сегодня, %@"), {time});
    case Day::Yesterday:
        return Localization::format(QStringLiteral("Вчера, %@"), {time});
    case Day::ThisYear:
    case Day::OtherYear:
        return dayText(local, true) + QStringLiteral(", ") + time;
    }
    // Never reached for the four enum values; it only gives the function a return on every path.
    return {};
}
