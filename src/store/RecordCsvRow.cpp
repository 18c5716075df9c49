/*
 * Formats one record as a semicolon-separated CSV line: amount, currency, counterpart, place and
 * date, then the comment only when it is not empty; every field, the last one included, ends with
 * a semicolon.
 */
#include "store/RecordCsvRow.h"

#include <QLocale>

#include <cstdio>

namespace {
const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

QString csvEscapeQuotes(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
}

QString csvQuoteIfNeeded(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\n'))
            return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QString csvField(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Quotes are doubled first, and the field is wrapped in quotes only when it holds a space,
    // comma, semicolon or newline: a,b becomes "a,b", while x"y becomes x""y unwrapped.
    return csvQuoteIfNeeded(csvEscapeQuotes(text));
}

QByteArray RecordCsvRow::toCSVString() const
{
    // "%.2f" in the C locale: "." as decimal point and no grouping, whatever the user's locale.
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", difference);
    QString row = QString::fromLatin1(amount) + QLatin1Char(';') + csvField(currency) + QLatin1Char(';')
                  + csvField(counterpart) + QLatin1Char(';') + csvField(place) + QLatin1Char(';')
                  + QLocale::c().toString(operationDate, dateFormat) + QLatin1Char(';');
    if (!comment.isEmpty())
        row += csvField(comment) + QLatin1Char(';');
    row += QLatin1Char('\n');
    return row.toUtf8();
}
