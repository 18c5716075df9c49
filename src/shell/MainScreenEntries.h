#pragma once
// The entry points of the main screen after login (the phone's tab bar; the tablet's container
// later) that the rest of the application reaches through GlobalActions: the expense entry with
// an amount, the fast-operation settings, the reset at logout and the balance refresh.
#include <QString>

class MainScreenEntries {
public:
    virtual ~MainScreenEntries() = default;
    virtual void showFinancesFromWidgetWithAmount(const QString& amount) = 0;
    // `templateIndex` 0 to 5, or -1 for none.
    virtual void showSettingsFromWidget(qint64 templateIndex) = 0;
    virtual void executeLogoutActions() {}
    // True when the balance screen started nothing (the caller then imports widget payments).
    virtual bool refreshBalanceController() { return true; }
};
