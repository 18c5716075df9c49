// Every kind of list, in both layouts at their smallest windows, scrolled as a person scrolls it: the operation
// screen's day list, its category and place pickers, the balances, Reports on a day of fifteen operations in four
// currencies, a shopping list, the SMS history, the settings and their SMS import sheet. After each turn of the wheel,
// each key that moves the current row out of sight and a click on the scroll bar, the window shows what the list shows
// once laid out and painted afresh where it stands.
#include "shell_ui/ShellFixture.h"
#include "shell_ui/Walker.h"

#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/kit/ui/SelectRepositoryViewController.h"
#include "platform/Localization.h"
#include "platform/ui/SearchTableView.h"
#include "platform/ui/TableView.h"
#include "reports/ui/BalanceRootViewController.h"
#include "reports/ui/HistoryViewController.h"
#include "service/DemoDataSet.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/WhatsNewViewController.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/SmsHistoryItems.h"
#include "support/EventLoop.h"
#include "support/ScrolledPixels.h"
#include "support/TableRows.h"

#include <QScrollBar>
#include <QTabBar>

namespace {

using Idiom = ScreenPresenter::Idiom;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The family of `email` made longer than any list of it shows at once: four currencies, a dozen
// places more, as many categories and purchases, and fifteen operations today (expenses and
// incomes in each currency, with sums of six and seven digits).
void lengthenFamily(StandinData& data, const QString& email, const QDate& today)
{
    const StandinUser* user = data.userByEmail(email);
    const qint64 family = user->familyId;
    const auto idOf = [&](ObjectKind kind, const QString& name) {
        for (const StandinObject* object : data.objects(family, kind)) {
            if (object->fields.value(QStringLiteral("name")) == name)
                return object->id;
        }
        ADD_FAILURE() << "the family has no " << name.toStdString();
        return qint64(0);
    };
    const auto add = [&](ObjectKind kind, const FieldMap& fields) { return data.addObject(family, kind, fields); };
    const qint64 groceries = idOf(ObjectKind::Order, QStringLiteral("Магазин"));
    const qint64 salary = idOf(ObjectKind::Source, QStringLiteral("Зарплата"));
    const QList<qint64> currencies{idOf(ObjectKind::Currency, QStringLiteral("Рубль")),
                                   idOf(ObjectKind::Currency, QStringLiteral("Доллар")),
                                   add(ObjectKind::Currency, {{"name", "Евро"}, {"code", "EUR"}, {"course", "100"}}),
                                   add(ObjectKind::Currency, {{"name", "Юань"}, {"code", "CNY"}, {"course", "12"}})};
    QList<qint64> places;
    QList<qint64> categories;
    for (int i = 1; i <= 12; ++i) {
        const QString number = QString::number(i);
        places << add(ObjectKind::Place,
                      {{"name", "Счёт " + number}, {"icon_id", "1"}, {"sort", QString::number(10 + i)}});
        categories << add(ObjectKind::Category, {{"name", "Расходы " + number}, {"sort", QString::number(10 + i)}});
        add(ObjectKind::Accum,
            {{"name", "Покупка " + number},
             {"sum_need", QString::number(123456789 + i)},
             {"order_id", QString::number(groceries)},
             {"sum_currency_id", QString::number(currencies[i % 4])},
             {"user_id", ObjectKinds::identString(user->id)},
             {"created", QDateTime(today, QTime(9, 0)).toString(kDateFormat)}});
    }
    for (int i = 0; i < 15; ++i) {
        const bool income = i % 3 == 2;
        const qint64 cents = 98765432 + qint64(i) * 1111111;
        add(ObjectKind::Record,
            {{"operation_type", income ? "2" : "3"},
             {"place_id", QString::number(places[i % places.size()])},
             {"budget_object_id", QString::number(income ? salary : categories[i % categories.size()])},
             {"currency_id", QString::number(currencies[i % 4])},
             {"sum", QString::number(income ? cents : -cents)},
             {"operation_date", QDateTime(today, QTime(8 + i / 2, i % 2 * 30)).toString(kDateFormat)},
             {"comment", QStringLiteral("Операция %1 дня").arg(i + 1)}});
    }
}

class ListScrollTest : public ShellScreensTest, public testing::WithParamInterface<Idiom> {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        if (GetParam() == Idiom::tablet)
            becomeTablet();
        accounts = service.withData([](StandinData& data) {
            const DemoAccounts made = DemoDataSet::build(data, QDate::currentDate());
            lengthenFamily(data, made.email, QDate::currentDate());
            return made;
        });
    }

    // The list scrolled every way, from its top: each way shows what the list shows painted afresh.
    static void scrollEveryWay(const char* list, TableView* table)
    {
        SCOPED_TRACE(list);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->isVisible());
        // A list that this desktop's font lets fit its room is made shorter, as a larger font would have it.
        if (table->verticalScrollBar()->maximum() == 0) {
            table->setFixedHeight(table->height() / 3);
            ASSERT_TRUE(runPostedWork());
        }
        ASSERT_GT(table->verticalScrollBar()->maximum(), 0) << "the list is longer than its room";
        const QStringList amiss = scrolledAmiss(*table, false);
        EXPECT_TRUE(amiss.isEmpty()) << amiss.join(QLatin1Char('\n')).toStdString();
    }

    void TearDown() override
    {
        SmsSynchronizationSettings::shared().setEnabled(false);
        ShellScreensTest::TearDown();
    }

    DemoAccounts accounts;
};

TEST_P(ListScrollTest, EveryListShowsAfterAScrollWhatItShowsPaintedAfresh)
{
    const Idiom idiom = GetParam();
    const bool phone = idiom == Idiom::phone;
    ShellDevice app(idiom, accounts.email, accounts.password);
    app.shell.rootView().resize(ApplicationShell::minimumSize(idiom));
    app.logIn(accounts.email, accounts.password);
    ASSERT_TRUE(waitFor("the login and its first load to end",
                        [&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    Walker walker(app);
    ASSERT_TRUE(waitFor("the service's message", [&] { return walker.find<WhatsNewViewController>() != nullptr; }));
    walker.click(walker.find<QPushButton>("okButton"));
    // Receipt codes the service could not read, for the SMS history.
    ASSERT_TRUE(app.device.onStore([](CoreDataManage& store) {
        for (int code = 0; code < 15; ++code) {
            if (!SmsHistoryItems(store).addQRCodeWithStatus(
                    QStringLiteral("t=20261214T10%1&s=%2.00").arg(code, 2, 10, QLatin1Char('0')).arg(1000 + code),
                    SmsSynchronization::notRecognised))
                return false;
        }
        return true;
    }));
    // Where a screen of the phone's tab bar or of the tablet's main menu is.
    const auto open = [&](const QString& tab, const char* entry) {
        if (phone) {
            QTabBar* bar = app.shell.tabs().tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->tabText(i) == tab)
                    return walker.clickTab(bar, i);
            }
            FAIL() << "no tab " << tab.toStdString();
        }
        walker.fromMenu(app.shell.split().mainMenuButton(), entry);
    };

    // The operation screen: its day list and the pickers behind the form's rows.
    open(Localized(QStringLiteral("Операции")), "financesEntry");
    scrollEveryWay("the day list", walker.find<TableView>("historyTable"));
    walker.clickRow(walker.find<TableView>("paramsTable"), 0);
    auto* places = walker.find<SelectRepositoryViewController>();
    ASSERT_NE(places, nullptr);
    scrollEveryWay("the place picker", places->table());
    walker.back();
    walker.clickRow(walker.find<TableView>("paramsTable"), 1);
    auto* categories = walker.find<SelectCategoryViewController>();
    ASSERT_NE(categories, nullptr);
    scrollEveryWay("the category picker", categories->searchTable()->table());
    walker.back();

    if (phone)
        open(Localized(QStringLiteral("Остатки")), "");
    auto* balances = walker.find<BalanceRootViewController>();
    ASSERT_NE(balances, nullptr);
    ASSERT_TRUE(waitFor("the balances of every place", [&] { return rowsOf(balances->tableBalance()).size() > 12; }));
    scrollEveryWay("the balances", balances->tableBalance());

    open(Localized(QStringLiteral("Отчеты")), "reportsEntry");
    auto* reports = walker.find<HistoryViewController>();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(
        waitFor("the day's fifteen operations in Reports", [&] { return rowsOf(reports->tableView()).size() > 15; }));
    scrollEveryWay("Reports", reports->tableView());

    const auto fromMore = [&](const char* entry) {
        if (!phone)
            return walker.fromMenu(app.shell.split().mainMenuButton(), entry);
        open(Localized(QStringLiteral("Ещё")), "");
        for (int i = 0; i < 3 && !walker.find<QPushButton>(entry); ++i)
            walker.back();
        walker.click(walker.find<QPushButton>(entry));
    };
    fromMore(MoreViewController::shoppingListEntry);
    auto* lists = walker.find<TableView>("groupPurchaseList");
    if (lists && !walker.find<TableView>("purchaseTable")) // the family's only list may open by itself
        walker.clickRow(lists, int(rowsOf(lists).indexOf(QStringLiteral("Магазин"))));
    scrollEveryWay("a shopping list", walker.find<TableView>("purchaseTable"));

    fromMore(MoreViewController::smsEntry);
    auto* sms = walker.find<SmsHistoryViewController>();
    ASSERT_NE(sms, nullptr);
    ASSERT_TRUE(waitFor("the receipt codes in the SMS history", [&] { return sms->rows().size() >= 15; }));
    scrollEveryWay("the SMS history", sms->tableView());

    // SMS import on, so its settings show each of their sections.
    SmsSynchronizationSettings::shared().setEnabled(true);
    SmsSynchronizationSettings::shared().persistSettings();
    fromMore(MoreViewController::settingsEntry);
    scrollEveryWay("the settings", walker.find<TableView>("settingsTable"));
    walker.clickRow(walker.find<TableView>("settingsTable"), SettingsViewController::smsSettingsRow,
                    SettingsViewController::smsSection);
    auto* smsSettings = walker.find<SmsHistorySettingsViewController>();
    ASSERT_NE(smsSettings, nullptr);
    scrollEveryWay("the SMS import settings", smsSettings->tableView());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListScrollTest, testing::Values(Idiom::phone, Idiom::tablet),
                         [](const testing::TestParamInfo<Idiom>& info) {
                             return info.param == Idiom::phone ? "phone" : "tablet";
                         });

} // namespace
