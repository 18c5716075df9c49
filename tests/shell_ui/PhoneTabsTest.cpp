// The phone's tabs across users: they are made with the tab bar, before anyone logs in, and each
// login makes them over for the user now logged in. One member collapses a place and steps the
// history back a day; after a logout the other member's balance screen shows his own collapsed
// rows (and not hers), her choice is stored under her name, and his history starts at today.
// The header row's amount has its colour. A save on the operation screen reloads only the lists
// that show what it changed. Escape goes back from a picker pushed over the operation screen.
#include "shell_ui/ShellFixture.h"

#include "entry/ui/FinanceViewController.h"
#include "foundation/UserStateKeys.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "reports/BaseHistoryDS.h"
#include "reports/ui/HistoryViewController.h"
#include "shell/WhatsNewStorage.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "support/EventLoop.h"

#include <QAction>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

class PhoneTabsTest : public ShellScreensTest {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        // No message of the service comes over the tabs.
        service.withData([](StandinData& data) { data.setWhatsNew(QJsonObject()); });
    }
    void TearDown() override
    {
        // The next test of the process finds the message not asked for today and no rows
        // collapsed by these users.
        WhatsNewStorage(UserDefaults::standard()).reset();
        for (const QString& ident : touched)
            UserStateDictionary::setValueForKey(ident, UserStateKeys::balanceCollapsedRows, QVariant());
        ShellScreensTest::TearDown();
    }
    QStringList touched;

    static void press(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    static void tapTab(RootTabBarController& tabs, int index)
    {
        QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
    }
    static void tapRow(TableView* table, int row)
    {
        const QModelIndex index = table->tableModel()->indexForRow({0, row});
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    }

    void logIn(ShellDevice& app, const QString& email)
    {
        app.login().textLogin()->setText(email);
        app.login().textPassword()->setText(password);
        press(app.login().findChild<QPushButton*>("enterButton"));
        ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
        // The introduction of SMS import put away.
        ASSERT_TRUE(waitUntil([&] { return app.shell.tabs().isVisible(); }));
    }
    void logOut(ShellDevice& app)
    {
        RootTabBarController& tabs = app.shell.tabs();
        tapTab(tabs, tabs.moreIndex());
        tabs.viewControllerAt(tabs.moreIndex())->findChild<QAction*>("logoutItem")->trigger();
        const QString question = Localized("Вы уверены что хотите сменить пользователя?");
        ASSERT_TRUE(waitUntil([&] { return visibleAlertWith(question).has_value(); }));
        alerts.press(*visibleAlertWith(question), Localized("Да"));
        ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));
    }
    // The balance tab with its list loaded (the first place's header is the table's first row).
    static void showBalances(ShellDevice& app)
    {
        tapTab(app.shell.tabs(), 1);
        EXPECT_TRUE(waitUntil([&] {
            const auto& rows = app.shell.balanceScreen().arrayBalances();
            return !rows.empty() && !rows.front().isTotal() && !app.shell.balanceScreen().isBalanceRecounting();
        }));
    }
    static QString firstPlaceKey(ShellDevice& app) { return app.shell.balanceScreen().arrayBalances().front().key(); }
    static HistoryViewController* history(ShellDevice& app)
    {
        return app.shell.tabs().viewControllerAt(2)->findChild<HistoryViewController*>();
    }
    static QLabel* historyDate(ShellDevice& app) { return history(app)->dateLabel(); }
    // The history tab with its period loaded.
    static void showHistory(ShellDevice& app)
    {
        tapTab(app.shell.tabs(), 2);
        EXPECT_TRUE(waitUntil([&] {
            const BaseHistoryDS* shown = history(app)->selectedStrategy();
            return shown && !shown->isLoading();
        }));
    }
};

TEST_F(PhoneTabsTest, EachLoginMakesTheBalanceAndHistoryTabsOverForTheUserNowLoggedIn)
{
    ShellDevice app;
    logIn(app, annaEmail);
    const QString anna = app.device.engine().userIdentString();
    touched << anna;
    showBalances(app);
    const QString key = firstPlaceKey(app);
    const QModelIndex header = app.shell.balanceScreen().tableBalance()->tableModel()->indexForRow({0, 0});
    EXPECT_TRUE(header.data(TableModel::DetailColorRole).value<QColor>().isValid())
        << "the header's amount has its colour";
    tapRow(app.shell.balanceScreen().tableBalance(), 0);
    ASSERT_TRUE(app.shell.balanceScreen().arrayBalances().front().closed);
    EXPECT_TRUE(UserStateDictionary::value(anna, UserStateKeys::balanceCollapsedRows).toMap().contains(key))
        << "the collapsed place is stored for the user who collapsed it";

    showHistory(app);
    ASSERT_EQ(historyDate(app)->text(), Localized("Сегодня"));
    press(app.shell.tabs().viewControllerAt(2)->findChild<QPushButton*>("prevButton"));
    ASSERT_TRUE(waitUntil([&] { return historyDate(app)->text() == Localized("Вчера"); }));

    logOut(app);
    // The other member collapsed the total on an earlier day.
    EngineDevice probe(borisEmail, password);
    ASSERT_EQ(probe.login(), true);
    const QString boris = probe.engine().userIdentString();
    touched << boris;
    resetCurrentUserState();
    UserStateDictionary::setValueForKey(boris, UserStateKeys::balanceCollapsedRows,
                                        QVariantMap{{QString::fromLatin1(BalanceRow::totalKey), true}});
    logIn(app, borisEmail);
    ASSERT_EQ(app.device.engine().userIdentString(), boris);
    showBalances(app);
    const auto& rows = app.shell.balanceScreen().arrayBalances();
    EXPECT_FALSE(rows.front().closed) << "her collapsed place is not his";
    EXPECT_TRUE(rows.back().closed) << "his own collapsed total is applied";
    showHistory(app);
    EXPECT_EQ(historyDate(app)->text(), Localized("Сегодня")) << "his history starts at today, not at her day";
}

// A save tells the store's events which kinds changed, and only the screens that show one of
// them read again (each reload of a list is counted by its model).
TEST_F(PhoneTabsTest, ASaveOnTheOperationScreenReloadsTheDayListsAndTheBalancesAndNothingElse)
{
    ShellDevice app;
    logIn(app, annaEmail);
    showBalances(app);
    showHistory(app);
    RootTabBarController& tabs = app.shell.tabs();
    tapTab(tabs, tabs.moreIndex());
    NavigationController& more =
        *tabs.viewControllerAt(tabs.moreIndex())->findChild<MoreViewController*>()->navigationController();
    press(more.viewControllers().front()->findChild<QPushButton*>(MoreViewController::shoppingListEntry));
    auto* shopping = qobject_cast<PurchaseGroupeList*>(more.viewControllers().value(1));
    ASSERT_NE(shopping, nullptr);
    tapTab(tabs, 0);
    spinEventLoop(50);

    // The reloads of every list of a screen (the shopping screen's lists with the list it opened).
    const auto resetsOf = [](const QList<TableView*>& tables) {
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (TableView* table : tables)
            spies.push_back(std::make_unique<QSignalSpy>(table->tableModel(), &TableModel::reloaded));
        return spies;
    };
    const auto count = [](const std::vector<std::unique_ptr<QSignalSpy>>& spies) {
        qsizetype resets = 0;
        for (const auto& spy : spies)
            resets += spy->count();
        return resets;
    };
    FinanceViewController* finance = tabs.financeController();
    const auto dayList = resetsOf({finance->findChild<TableView*>("historyTable")});
    const auto balances = resetsOf(app.shell.balanceScreen().findChildren<TableView*>());
    const auto reports = resetsOf(history(app)->findChildren<TableView*>());
    const auto lists = resetsOf(more.findChildren<TableView*>());

    finance->findChild<QLineEdit*>("amountField")->setText("7");
    press(finance->findChild<QPushButton*>("saveButton"));
    ASSERT_TRUE(waitUntil([&] { return count(balances) > 0 && !app.shell.balanceScreen().isBalanceRecounting(); }));
    spinEventLoop(50);

    EXPECT_GE(count(dayList), 1);
    EXPECT_GE(count(balances), 1);
    EXPECT_EQ(count(lists), 0) << "the shopping lists show nothing the save changed";
    // The history, out of sight, reads its day again when it comes into view.
    EXPECT_EQ(count(reports), 0);
    showHistory(app);
    EXPECT_GE(count(reports), 1);
    EXPECT_EQ(count(lists), 0);
}

// On the phone a picker is pushed over the operation screen, and the keys go with it: Escape goes
// back from it, as its bar's back button does.
TEST_F(PhoneTabsTest, EscapeGoesBackFromAPickerPushedOverTheOperationScreen)
{
    ShellDevice app;
    logIn(app, annaEmail);
    RootTabBarController& tabs = app.shell.tabs();
    tapTab(tabs, 0);
    FinanceViewController* finance = tabs.financeController();
    NavigationController* stack = finance->navigationController();
    ASSERT_NE(stack, nullptr);
    auto* params = finance->findChild<TableView*>("paramsTable");
    for (const int row : {0, 1}) { // the place, the category
        SCOPED_TRACE(row);
        tapRow(params, row);
        ASSERT_EQ(stack->viewControllers().size(), 2) << "a picker was pushed";
        QWidget* keys = stack->window()->focusWidget();
        ASSERT_NE(keys, nullptr);
        ASSERT_TRUE(stack->topViewController()->isAncestorOf(keys)) << "the keys are in the picker";
        QTest::keyClick(keys, Qt::Key_Escape);
        EXPECT_EQ(stack->topViewController(), finance);
    }
}

} // namespace
