#include "store/screens/RecordCsvRow.h"

#include <cstdio>

namespace {

// "yyyy-MM-dd HH:mm:ss" of the date as it reads in its own zone. Written digit by digit: a
// pattern formatter per row costs more than the rest of the row.
QString dateText(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QDate day = date.date();
    const QTime time = date.time();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(), time.hour(),
                  time.minute(), time.second());
    return QString::fromLatin1(text);
}

} // namespace

QString csvEscapeQuotes(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
}

QString csvQuoteIfNeeded(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r') || c == QLatin1Char('"'))
            return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QString csvField(const QString& text)
{
    if (text.isEmpty())
        return {};
    return csvQuoteIfNeeded(csvEscapeQuotes(text));
}

QByteArray RecordCsvRow::toCSVString() const
{
    // "%.2f" in the C locale: "." as decimal point and no grouping, whatever the user's locale.
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", difference);
    QString row = QString::fromLatin1(amount) + QLatin1Char(';') + csvField(currency) + QLatin1Char(';')
                  + csvField(counterpart) + QLatin1Char(';') + csvField(place) + QLatin1Char(';')
                  + dateText(operationDate) + QLatin1Char(';');
    if (!comment.isEmpty())
        row += csvField(comment) + QLatin1Char(';');
    row += QLatin1Char('\n');
    return row.toUtf8();
}
