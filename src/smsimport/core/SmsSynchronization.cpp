#include "smsimport/core/SmsSynchronization.h"

#include <algorithm>

namespace {

constexpr qsizetype maximumLength = 512;

} // namespace

bool SmsSynchronization::isValidSmsText(const QString& text)
{
    if (text.isEmpty() || text.size() > maximumLength)
        return false;
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    return !text.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}
