/*
 * Logs the failed write with the store's message, then shows one fixed localised alert with no
 * parent window.
 */
#include "entry/kit/WriteFailure.h"

#include "entry/core/EntryLog.h"
#include "foundation/AlertHelper.h"
#include "platform/Localization.h"

void WriteFailure::show(const char* what, const StoreError& error)
{
    qCWarning(lwEntry) << "could not" << what << "-" << error.message;
    AlertHelper::showAlertFromWithTitleMessage(nullptr, Localized(QStringLiteral("Внимание!")),
                                               Localized(QStringLiteral("Не удалось провести операцию")));
}
