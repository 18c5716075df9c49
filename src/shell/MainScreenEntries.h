#pragma once
// The entry points of the main screen after login (the phone's tab bar or the tablet's split
// container) that the rest of the application reaches through GlobalActions: the expense entry
// with an amount, the fast-operation settings, an operation opened for editing, the reset at
// logout and the balance refresh.
#include <QDateTime>
#include <QString>

class MainScreenEntries {
public:
    virtual ~MainScreenEntries() = default;
    virtual void showFinancesFromWidgetWithAmount(const QString& amount) = 0;
    // `templateIndex` 0 to 5, or -1 for none.
    virtual void showSettingsFromWidget(qint64 templateIndex) = 0;
    // The operation screen at tab `tab` (0 expense .. 3 exchange) on the day of `date`, with
    // the record `recordId` open for editing.
    virtual void showFinancesWithTypeDateManagedObjectId(int /*tab*/, const QDateTime& /*date*/, qint32 /*recordId*/) {
    }
    virtual void executeLogoutActions() { }
    // True when the balance screen started nothing (the caller then imports widget payments).
    virtual bool refreshBalanceController() { return true; }
};
