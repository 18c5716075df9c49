#include "shell/ui/RootTabBarController.h"

#include "entry/ui/FinanceViewController.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppURLParser.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/SettingsViewController.h"

#include <QTabBar>

RootTabBarController::RootTabBarController(FinanceViewController* finance, const std::vector<Tab>& tabs,
                                           MoreViewController* more, QWidget* parent)
    : TabBarController(parent)
    , finance_(finance)
    , financeNavigation_(new NavigationController(finance))
{
    addTab(financeNavigation_, Localized(QStringLiteral("Операции")));
    for (const Tab& tab : tabs)
        addTab(new NavigationController(tab.screen), tab.title);
    addTab(new NavigationController(more), Localized(QStringLiteral("Ещё")));
    // The bar's look: a dark bar, the selected tab in the accent colour, the others grey; narrow
    // side padding, so the five titles fit a phone-wide window.
    tabBar()->setStyleSheet(QStringLiteral("QTabBar { background: rgb(49, 49, 49); }"
                                           "QTabBar::tab { color: rgb(132, 134, 135); background: rgb(49, 49, 49);"
                                           "               padding: 6px 2px; }"
                                           "QTabBar::tab:selected { color: rgb(249, 155, 7); }"));
}

void RootTabBarController::viewWillAppear()
{
    // The forms are made again for the user now logged in (their currency, places and
    // remembered choices are that user's) before a waiting link fills one in.
    finance_->cleanStrategies();
    if (changeUser_)
        changeUser_();
    AppURLParser::sharedParser().onRootTabBarControllerViewDidLoad();
}

void RootTabBarController::selectFinanceRoot()
{
    setSelectedIndex(0);
    financeNavigation_->popToRootViewController();
}

void RootTabBarController::resetTabBarWithPurchase(qint32 purchaseId)
{
    selectFinanceRoot();
    finance_->setPurchaseForMakeRecord(purchaseId);
}

void RootTabBarController::resetTabBarForPurchase()
{
    setSelectedIndex(moreIndex());
}

void RootTabBarController::showFinancesFromWidgetWithAmount(const QString& amount)
{
    selectFinanceRoot();
    finance_->showFinancesFromWidgetWithAmount(amount);
    // The link came from another program: the keys go to the picker it opened, not to the tab
    // bar they fell to when the tab that held them went out of sight.
    financeNavigation_->topViewController()->takeKeys();
}

SettingsViewController* RootTabBarController::findAndOpenSettings()
{
    setSelectedIndex(moreIndex());
    auto* more = static_cast<NavigationController*>(viewControllerAt(moreIndex()));
    if (auto* shown = qobject_cast<SettingsViewController*>(more->topViewController()))
        return shown;
    more->popToRootViewController();
    SettingsViewController* settings = makeSettings_();
    more->pushViewController(settings);
    return settings;
}

void RootTabBarController::showSettingsFromWidget(qint64 templateIndex)
{
    SettingsViewController* settings = findAndOpenSettings();
    settings->showSettingsFromWidget(templateIndex);
    settings->navigationController()->topViewController()->takeKeys();
}

void RootTabBarController::showSmsSettings()
{
    findAndOpenSettings()->showSmsSettings();
}

void RootTabBarController::showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId)
{
    selectFinanceRoot();
    finance_->showFinancesWithTypeDateManagedObjectId(tab, date, recordId);
}

void RootTabBarController::executeLogoutActions()
{
    finance_->cleanStrategies();
}

bool RootTabBarController::refreshBalanceController()
{
    return balanceRefresh_ ? balanceRefresh_() : true;
}
