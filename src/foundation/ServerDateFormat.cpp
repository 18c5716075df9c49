#include "foundation/ServerDateFormat.h"

#include <QLocale>

namespace {

const QString dateTimePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString dayPattern = QStringLiteral("yyyy-MM-dd");

} // namespace

QString ServerDateFormat::stringFromDate(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime(), dateTimePattern);
}

QDateTime ServerDateFormat::dateFromString(const QString& text)
{
    const QDate day = QDate::fromString(text.left(10), dayPattern);
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (text.size() != 19 || text.at(10) != QLatin1Char(' ') || !day.isValid() || !time.isValid())
        return {};
    const QDateTime local(day, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // The wall time does not exist (clocks moved forward): count the seconds from midnight.
    return day.startOfDay(Qt::LocalTime).addSecs(time.msecsSinceStartOfDay() / 1000);
}

QString ServerDateFormat::dayStringFromDate(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime().date(), dayPattern);
}
