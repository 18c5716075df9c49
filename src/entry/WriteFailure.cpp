/*
 * Shows the write-failure alert with a localized title and message, passing no parent.
 */
#include "entry/WriteFailure.h"

#include "foundation/AlertHelper.h"
#include "platform/Localization.h"

void WriteFailure::show()
{
    AlertHelper::showAlertFromWithTitleMessage(nullptr, Localized(QStringLiteral("Внимание!")),
                                               Localized(QStringLiteral("Не удалось провести операцию")));
}
