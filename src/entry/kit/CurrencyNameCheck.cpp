/*
 * Refuses a trimmed name that is empty, too long, or already held by another currency when letter
 * case is ignored.
 */
#include "entry/kit/CurrencyNameCheck.h"

#include "foundation/AllFunc.h"
#include "platform/Localization.h"

#include <algorithm>

std::optional<QString> CurrencyNameCheck::accepted(const QString& typed, const std::vector<Currency>& family,
                                                   std::optional<qint64> renamedPk)
{
    const QString name = AllFunc::trimSpaces(typed);
    // The length is counted in UTF-16 code units of the trimmed name.
    if (name.isEmpty() || name.size() > maximumLength)
        return std::nullopt;
    const bool taken = std::any_of(family.begin(), family.end(), [&](const Currency& other) {
        // A new currency has no renamedPk, so every currency is compared. Renaming pk 5 from
        // "Euro" to "EURO" is accepted because pk 5 is skipped.
        return other.pk != renamedPk && other.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return taken ? std::nullopt : std::optional<QString>(name);
}

QString CurrencyNameCheck::refusalMessage()
{
    return Localized(QStringLiteral("Введите название валюты"));
}
