#include "sync/protocol/records/AmountText.h"

#include "foundation/AmountRule.h"

#include <QLocale>

#include <algorithm>
#include <cfloat>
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
    return digits <= DBL_DIG && std::fabs(QLocale::c().toDouble(text)) <= AmountRule::ceiling * 100.0;
}

bool AmountText::isRate(QStringView text)
{
    bool ok = false;
    const double rate = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(rate);
}
