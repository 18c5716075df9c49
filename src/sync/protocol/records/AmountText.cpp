#include "sync/protocol/records/AmountText.h"

#include "foundation/AmountRule.h"

#include <QLocale>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringView withoutLeading(QStringView text, QChar c)
{
    while (text.startsWith(c))
        text = text.sliced(1);
    return text;
}

QStringView withoutTrailing(QStringView text, QChar c)
{
    while (text.endsWith(c))
        text.chop(1);
    return text;
}

// The value of a text of an optional minus sign, digits and an optional fraction. Such a text is
// ASCII, so it is read as bytes: the locale's general reading costs more than the rest of a record's
// check.
double decimalValue(QStringView text)
{
    char bytes[64];
    if (text.size() > qsizetype(sizeof bytes))
        return QLocale::c().toDouble(text);
    std::transform(text.begin(), text.end(), bytes, [](QChar c) { return char(c.unicode()); });
    double value = 0.0;
    std::from_chars(bytes, bytes + text.size(), value);
    return value;
}

} // namespace

bool AmountText::isCents(QStringView text)
{
    const QStringView number = text.startsWith(u'-') ? text.sliced(1) : text;
    const qsizetype point = number.indexOf(u'.');
    const QStringView whole = point < 0 ? number : number.first(point);
    const QStringView fraction = point < 0 ? QStringView() : number.sliced(point + 1);
    if (!isDigits(whole) || (point >= 0 && !isDigits(fraction)))
        return false;
    const qsizetype digits = withoutLeading(whole, u'0').size() + withoutTrailing(fraction, u'0').size();
    return digits <= DBL_DIG && std::fabs(decimalValue(text)) <= AmountRule::ceiling * 100.0;
}

bool AmountText::isRate(QStringView text)
{
    bool ok = false;
    const double rate = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(rate);
}
