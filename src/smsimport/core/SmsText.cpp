/*
 * Normalises a pasted SMS with one regular expression for white space runs, two character swaps
 * and a final trim.
 */
#include "smsimport/core/SmsText.h"

#include <QRegularExpression>

QString smsText(const QString& text)
{
    // Compiled once and shared by every call.
    static const QRegularExpression separators(QStringLiteral("[ \\t\\r\\n]+"));
    QString normal = text;
    normal.replace(separators, QStringLiteral(" "));
    normal.replace(QLatin1Char('['), QLatin1Char('('));
    normal.replace(QLatin1Char(']'), QLatin1Char(')'));
    return normal.trimmed();
}
