/*
 * Converts between the service's text values and native ones. Integers go through NumericText, and
 * doubles go through the C locale after the text is cut down to its leading number. Flags are
 * compared with "f", amounts are scaled by 100, and dates go through ServerDateFormat. No
 * conversion reports failure; each falls back to 0, true, a null text or an invalid date.
 */
#include "store/entities/WireFormat.h"

#include "foundation/NumericText.h"
#include "foundation/ServerDateFormat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace {

// The longest prefix that reads as a decimal number with an optional exponent.
QByteArray realPrefix(const QString& text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    qsizetype end = 0;
    const auto digits = [&] {
        const qsizetype start = end;
        while (end < latin.size() && latin[end] >= '0' && latin[end] <= '9')
            ++end;
        return end > start;
    };
    // For example, "-1.5e3kg" gives the sign, digits, point and digits "-1.5", the exponent adds
    // "e3", and "kg" is cut off.
    if (end < latin.size() && (latin[end] == '-' || latin[end] == '+'))
        ++end;
    bool any = digits();
    if (end < latin.size() && latin[end] == '.') {
        ++end;
        any = digits() || any;
    }
    // A text with no digit before or after the point, such as "." or "-", yields an empty prefix,
    // which real() turns into 0.
    if (!any)
        return {};
    const qsizetype mantissaEnd = end;
    if (end < latin.size() && (latin[end] == 'e' || latin[end] == 'E')) {
        ++end;
        if (end < latin.size() && (latin[end] == '-' || latin[end] == '+'))
            ++end;
        // An "e" without exponent digits is dropped, so "2e" and "2e+" read as "2".
        if (!digits())
            end = mantissaEnd;
    }
    return latin.left(end);
}

} // namespace

qint32 WireFormat::int32(const QVariant& value)
{
    return NumericText::intValue(value.toString());
}

qint64 WireFormat::int64(const QVariant& value)
{
    return NumericText::longLongValue(value.toString());
}

double WireFormat::real(const QVariant& value)
{
    const QByteArray prefix = realPrefix(value.toString());
    bool ok = false;
    const double result = QLocale::c().toDouble(QString::fromLatin1(prefix), &ok);
    // An overflowing value such as "1e999" is not finite and reads as 0.
    return ok && std::isfinite(result) ? result : 0.0;
}

bool WireFormat::flag(const QVariantMap& map, const QString& key)
{
    return flagIfPresent(map, key).value_or(true);
}

std::optional<bool> WireFormat::flagIfPresent(const QVariantMap& map, const QString& key)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return std::nullopt;
    // Any other text, including "0", "false" or an empty one, reads as true.
    return found.value().toString() != QLatin1String("f");
}

QString WireFormat::flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

double WireFormat::amountFromCents(const QVariant& cents)
{
    return real(cents) / 100.0;
}

QString WireFormat::centsText(double amount)
{
    return fixedText(amount * 100.0, 0);
}

QString WireFormat::fixedText(double value, int decimals)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return QString::fromLatin1(buffer);
}

QDateTime WireFormat::dateFromText(const QVariant& text)
{
    return ServerDateFormat::dateFromString(text.toString());
}

QDateTime WireFormat::dateFromText(const QVariant& text, const QTimeZone& zone)
{
    return ServerDateFormat::dateFromString(text.toString(), zone);
}

QString WireFormat::textFromDate(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    return ServerDateFormat::stringFromDate(date);
}
