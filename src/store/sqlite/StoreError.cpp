#include "store/sqlite/StoreError.h"

#include "platform/Localization.h"

#include <utility>

namespace {

// Why a store could not be used, in the user's language, for the failures the person can act on.
constexpr std::pair<int, const char*> kReasons[] = {
    {StoreError::notADatabase, "StoreNotADatabase"}, {StoreError::corrupt, "StoreCorrupt"},
    {StoreError::readOnly, "StoreReadOnly"},         {StoreError::newerSchema, "StoreNewerSchema"},
    {StoreError::foreignFile, "StoreForeignFile"},
};

} // namespace

QString StoreError::alertMessage() const
{
    QString text = Localized(QStringLiteral("Error"));
    if (code != 0)
        text += QStringLiteral(": %1").arg(code);
    if (!message.isEmpty())
        text += QLatin1Char('\n') + message;
    for (const auto& [reasonCode, key] : kReasons) {
        if (reasonCode == code)
            text += QLatin1Char('\n') + Localized(QLatin1String(key));
    }
    return text;
}
