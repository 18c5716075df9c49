/*
 * Deletes the store record behind one history row and reports whether that worked. While the guard
 * built from synchronizationRunning is false, nothing is done. Otherwise the record is removed in
 * the way its kind needs, and a failure is logged and shown to the user as an alert.
 */
#include "reports/ui/HistoryRowDelete.h"

#include "entry/kit/EditGuard.h"
#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "reports/HistoryRow.h"
#include "reports/ReportsLog.h"
#include "store/screens/UICoreDataStorage.h"

bool HistoryRowDelete::commit(const HistoryRow& row, UICoreDataStorage& storage,
                              const std::function<bool()>& synchronizationRunning)
{
    const EditGuard guard(synchronizationRunning);
    // A guard that refuses returns false with no alert and no store call.
    if (!guard)
        return false;
    // Expenses and incomes are logged as "waste", as the operation screen logs them.
    const StoreStatus removed = row.expense()
        ? storage.removeRecordLogged(row.recordPk, QStringLiteral("waste"))
        : storage.removeRecordLinksWithTypeByRecordId(row.change() ? QStringLiteral("change") : QStringLiteral("move"),
                                                      row.recordPk);
    // On failure, the store's error message goes to the reports log and the user sees a general
    // alert with a null parent.
    if (!removed) {
        qCWarning(lwReports) << "operation not deleted:" << removed.error().message;
        AlertHelper::showAlertFromWithTitleMessage(nullptr, Localized(QStringLiteral("Внимание!")),
                                                   Localized(QStringLiteral("Не удалось провести операцию")));
        return false;
    }
    return true;
}
