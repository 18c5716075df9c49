#pragma once
// The main screen after login on a phone: the operation screen at tab 0, the other screens the
// application gives in their order, and the More tab last. Each tab has its own navigation
// stack. It is the main screen GlobalActions forwards to: a link's amount selects the operation
// screen at the root of its stack, and a logout resets the operation screen's forms. Each time
// it appears (after a login) the operation screen and the other tabs are made over for the
// logged-in user (they were made before anyone logged in and serve each user in turn) and a link
// that arrived earlier runs. The settings (the widget's template link, the SMS settings) open
// on the More tab's stack.
// A bought shopping-list item comes to the operation screen as an expense, and the More tab
// (where the lists are) shows again once it is saved.
#include "platform/ui/TabBarController.h"
#include "shell/MainScreenEntries.h"

#include <functional>
#include <vector>

class FinanceViewController;
class MoreViewController;
class NavigationController;
class SettingsViewController;

class RootTabBarController final : public TabBarController, public MainScreenEntries {
    Q_OBJECT
public:
    struct Tab {
        ViewController* screen;
        QString title;
    };

    // The screens belong to the tab bar from here on.
    RootTabBarController(FinanceViewController* finance, const std::vector<Tab>& tabs, MoreViewController* more,
                         QWidget* parent = nullptr);

    FinanceViewController* financeController() const { return finance_; }
    int moreIndex() const { return count() - 1; }
    // Tab 0, its stack at the root.
    void selectFinanceRoot();
    // A bought shopping-list item goes to the operation screen, at its root, as an expense.
    void resetTabBarWithPurchase(qint32 purchaseId);
    // Once that expense is saved the user is back where the shopping lists are: the More tab.
    void resetTabBarForPurchase();
    // The balance screen's refresh: true when it started nothing (none yet: nothing started).
    void setBalanceRefresh(std::function<bool()> refresh) { balanceRefresh_ = std::move(refresh); }
    // What the other tabs do for the user now logged in, each time the tab bar appears.
    void setChangeUser(std::function<void()> changeUser) { changeUser_ = std::move(changeUser); }
    // Makes a settings screen (the shell knows its stores and hooks).
    void setSettingsMaker(std::function<SettingsViewController*()> make) { makeSettings_ = std::move(make); }
    // The More tab with the settings screen on top of its stack: the one already there, else a
    // new one pushed above the More screen.
    SettingsViewController* findAndOpenSettings();
    void showSmsSettings();

    void showFinancesFromWidgetWithAmount(const QString& amount) override;
    void showSettingsFromWidget(qint64 templateIndex) override;
    void showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId) override;
    void executeLogoutActions() override;
    bool refreshBalanceController() override;

protected:
    void viewWillAppear() override;

private:
    FinanceViewController* finance_;
    NavigationController* financeNavigation_;
    std::function<bool()> balanceRefresh_;
    std::function<void()> changeUser_;
    std::function<SettingsViewController*()> makeSettings_;
};
