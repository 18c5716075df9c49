#include "store/sqlite/StoreError.h"

#include "platform/Localization.h"

QString StoreError::alertMessage() const
{
    QString text = Localized(QStringLiteral("Error"));
    if (code != 0)
        text += QStringLiteral(": %1").arg(code);
    if (!message.isEmpty())
        text += QLatin1Char('\n') + message;
    return text;
}
