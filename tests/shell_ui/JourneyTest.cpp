// The whole application as a person meets it, headless, against the stand-in service with the
// demo data set, on a phone and on a tablet: the login screen, a login with the ordinary account
// and its first load, the service's message put away, the family's places on the balance screen;
// an expense typed as an expression with a comment and a tag and a day from the calendar, an
// income, a transfer, an exchange and a loan, each with its pickers, each in the day's history
// and moving the balance; a bought item of a shopping list turned into an expense; SMS import
// switched on in its settings and a bank's text from the clipboard becoming an operation, and a
// receipt's QR code picked from a picture becoming one, both in the SMS history with their
// state; a payment entered in glancepad (a program of its own) becoming an expense when the
// window comes back, and another entered while glancepad runs against a template the person
// changes meanwhile; a synchronisation, after which another member's application, in a process
// and folders of its own, loads the same amounts; the logout; then the demo account, which shows
// its data and never synchronises, and opens at once after a logout that left operations unsent. Only what a person can
// touch is driven (buttons, rows, tabs, menus, keys, files picked, the clipboard, the window); the store and the
// service are only read, to check. Each main screen is saved as a picture in the build folder. The layout is the test's
// parameter; the screens are reached the layout's way (tab bar or menus) through one helper.
#include "shell_ui/ShellFixture.h"

#include "shell_ui/DesktopInput.h"

#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/kit/ui/SelectRepositoryForLendViewController.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "entry/ui/OperationsViewController.h"
#include "foundation/GlobalState.h"
#include "foundation/UserIdent.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "platform/QtKeychainBackend.h"
#include "platform/ui/CalendarGrid.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/LifecycleBridge.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "reports/ui/BalanceRootViewController.h"
#include "reports/ui/HistoryViewController.h"
#include "service/DemoDataSet.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/PassCodeStore.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/MenuController.h"
#include "shell/ui/PassCode.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/WhatsNewViewController.h"
#include "shell/ui/WindowLock.h"
#include "shopping/ui/PurchaseRowPainter.h"
#include "sms_ui/QRFixtures.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/ui/SmsHistoryRow.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "smsimport/ui/SmsHowToViewController.h"
#include "smsimport/ui/receipt/QRConfirmation.h"
#include "support/EventLoop.h"
#include "support/GlancepadScript.h"
#include "support/ScratchDir.h"
#include "support/TableRows.h"
#include "sync/ui/SyncViewController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

using Idiom = ScreenPresenter::Idiom;

// What a person does with the window: taps, typing, choosing rows and tabs, and putting the
// window away and back.
class Person {
public:
    explicit Person(QWidget& window)
        : window_(window)
    {
    }

    void tap(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
        DesktopInput::click(control, control->rect().center());
    }

    void type(QWidget* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        // Focus reaches a field only in the active window (another test's window may hold it on
        // a busy machine): the person's window comes to the front first.
        if (!field->window()->isActiveWindow())
            DesktopInput::bringToFront(*field->window());
        tap(field);
        // An amount field hands its focus on to the tablet's keyboard popover that the tap opened.
        ASSERT_TRUE(waitUntil([&] {
            const auto* keyboard = find<CustomTextFieldKeyboard>();
            return field->hasFocus() || (keyboard && keyboard->field() == field);
        }));
        // Key by key with its text, as a keyboard sends them to the window (Cyrillic included).
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field->window()->windowHandle(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }

    // An amount typed, then the calculator keyboard's Done, which evaluates it and closes the
    // keyboard (in the form on a phone, in a popover over the form on a tablet).
    void enterAmount(QWidget* field, const QString& text)
    {
        SCOPED_TRACE(text.toStdString());
        type(field, text);
        auto* keyboard = find<CustomTextFieldKeyboard>();
        ASSERT_NE(keyboard, nullptr) << "the amount keyboard opened";
        tap(keyboard->key(Localized("Готово")));
        ASSERT_TRUE(waitUntil([&] { return find<CustomTextFieldKeyboard>() == nullptr; }));
    }

    // A visible control named `name` (any name when empty) anywhere on screen: the window or
    // what it presents.
    template <class W = QWidget> W* find(const char* name = "") const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (W* widget : top->findChildren<W*>(*name ? QString::fromLatin1(name) : QString())) {
                if (widget->isVisible())
                    return widget;
            }
        }
        return nullptr;
    }

    // The visible bar button that carries the action named `action`.
    QToolButton* barButton(const char* action) const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QToolButton* button : top->findChildren<QToolButton*>()) {
                if (button->isVisible() && button->defaultAction() &&
                    button->defaultAction()->objectName() == QLatin1String(action))
                    return button;
            }
        }
        return nullptr;
    }

    void tapRow(TableView* table, int row, int section = 0)
    {
        ASSERT_NE(table, nullptr);
        const QModelIndex index = table->tableModel()->indexForRow({section, row});
        table->scrollTo(index);
        DesktopInput::click(table->viewport(), table->visualRect(index).center());
    }

    // Taps the row reading `text` in whatever list is on screen besides the operation screen's:
    // a picker over the window first (a tablet's popover), then one in the window (a phone's
    // pushed picker; a tablet's balance panel lists places too).
    void choose(const QString& text)
    {
        QWidgetList tops = QApplication::topLevelWidgets();
        std::stable_partition(tops.begin(), tops.end(), [&](QWidget* top) { return top != window_.window(); });
        for (QWidget* top : tops) {
            for (TableView* table : top->findChildren<TableView*>()) {
                const QString name = table->objectName();
                if (!table->isVisible() || name == QLatin1String("paramsTable") ||
                    name == QLatin1String("historyTable"))
                    continue;
                if (const qsizetype row = rowsOf(table).indexOf(text); row >= 0)
                    return tapRow(table, int(row));
            }
        }
        QStringList onScreen;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (TableView* table : top->findChildren<TableView*>()) {
                if (table->isVisible())
                    onScreen << table->objectName() + ": " + rowsOf(table).join(", ");
            }
        }
        FAIL() << "no row " << text.toStdString() << " on screen; the lists: " << onScreen.join(" | ").toStdString();
    }

    void tapTab(QTabBar* bar, const QString& title)
    {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == title) {
                DesktopInput::click(bar, bar->tabRect(i).center());
                return;
            }
        }
        FAIL() << "no tab " << title.toStdString();
    }

    // The service's message, which comes over the main screen a moment after a login, read and
    // put away before anything else is touched: the sheet takes the window's clicks while it is
    // on show.
    void putAwayTheNews()
    {
        ASSERT_TRUE(waitFor("the service's message", [&] { return find<WhatsNewViewController>() != nullptr; }));
        tap(find<QPushButton>("okButton"));
        ASSERT_TRUE(waitUntil([&] { return find<WhatsNewViewController>() == nullptr; }));
    }

    // The window minimised and brought back: the application becomes active again.
    void leaveAndComeBack()
    {
        // On a desktop the window manager answers each request in its own time: the window is
        // gone before it is asked back, and back before anything is touched. (Offscreen windows
        // stay exposed while minimised.)
        window_.showMinimized();
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            ASSERT_TRUE(waitFor("the minimised window gone from the screen",
                                [&] { return !window_.windowHandle()->isExposed(); }));
        }
        window_.showNormal();
        ASSERT_TRUE(DesktopInput::waitForExposed(window_));
        QWidget elsewhere; // restored, then another window to the front and back to this one
        elsewhere.show();
        DesktopInput::bringToFront(elsewhere);
        DesktopInput::bringToFront(window_);
    }

private:
    QWidget& window_;
};

// The main screens a person reaches: on a phone by the tab bar (More's entries on its stack), on
// a tablet by the toolbar's menus (the operation screen, the balance and the synchronisation
// screen share one layout).
enum class Screen { operations, balance, reports, synchronisation, shoppingLists, smsHistory, settings };

class Navigation {
public:
    Navigation(Person& person, ApplicationShell& shell, Idiom idiom)
        : person_(person)
        , shell_(shell)
        , idiom_(idiom)
    {
    }

    void goTo(Screen screen)
    {
        if (idiom_ == Idiom::tablet)
            return chooseFromMenu(shell_.split().mainMenuButton(), entryOf(screen));
        switch (screen) {
        case Screen::operations:
            return person_.tapTab(shell_.tabs().tabBar(), Localized("Операции"));
        case Screen::balance:
            return person_.tapTab(shell_.tabs().tabBar(), Localized("Остатки"));
        case Screen::reports:
            return person_.tapTab(shell_.tabs().tabBar(), Localized("Отчеты"));
        case Screen::synchronisation:
            return person_.tapTab(shell_.tabs().tabBar(), Localized("Синхронизация"));
        case Screen::shoppingLists:
        case Screen::smsHistory:
        case Screen::settings:
            return moreEntry(entryOf(screen));
        }
    }

    // Asks to log out: More's bar button on a phone, the account menu on a tablet.
    void askToLogOut()
    {
        if (idiom_ == Idiom::tablet)
            return chooseFromMenu(shell_.split().accountMenuButton(), "logoutEntry");
        backToMore();
        const QString logout = Localized("Выход");
        for (auto* button : moreStack()->navigationBar()->findChildren<QToolButton*>()) {
            if (button->isVisible() && button->defaultAction() && button->defaultAction()->text() == logout)
                return person_.tap(button);
        }
        FAIL() << "no logout button on More";
    }

private:
    // The entry that opens the screen: in the tablet's main menu, and in More's list on a phone
    // for the screens without a tab of their own.
    static const char* entryOf(Screen screen)
    {
        switch (screen) {
        case Screen::shoppingLists:
            return "shoppingListEntry";
        case Screen::smsHistory:
            return "smsEntry";
        case Screen::settings:
            return "settingsEntry";
        case Screen::reports:
            return "reportsEntry";
        default:
            return "financesEntry";
        }
    }

    void chooseFromMenu(QPushButton* menuButton, const char* entry)
    {
        // A form sheet on show (the settings) is closed first, with its window's close button.
        if (ViewController* sheet = shell_.split().popoverCentr()) {
            sheet->close();
            ASSERT_TRUE(waitUntil([&] { return shell_.split().popoverCentr() == nullptr; }));
        }
        person_.tap(menuButton);
        MenuController* menu = shell_.split().openMenu();
        ASSERT_NE(menu, nullptr) << entry;
        const int row = menu->rowNamed(QString::fromLatin1(entry));
        ASSERT_GE(row, 0) << entry;
        person_.tapRow(menu->tableView(), row);
        ASSERT_TRUE(waitUntil([&] { return shell_.split().openMenu() == nullptr; })) << entry << " closes the menu";
    }

    NavigationController* moreStack() const
    {
        RootTabBarController& tabs = shell_.tabs();
        return qobject_cast<NavigationController*>(tabs.viewControllerAt(tabs.moreIndex()));
    }

    // The More tab at its root, left by its back button as a person would.
    void backToMore()
    {
        person_.tapTab(shell_.tabs().tabBar(), Localized("Ещё"));
        NavigationController* more = moreStack();
        ASSERT_NE(more, nullptr);
        while (more->viewControllers().size() > 1) {
            const qsizetype depth = more->viewControllers().size();
            person_.tap(more->navigationBar()->backButton());
            ASSERT_TRUE(waitFor("More's back button to leave a screen",
                                [&] { return more->viewControllers().size() < depth; }));
        }
    }

    void moreEntry(const char* entry)
    {
        backToMore();
        person_.tap(moreStack()->topViewController()->findChild<QPushButton*>(QString::fromLatin1(entry)));
    }

    Person& person_;
    ApplicationShell& shell_;
    Idiom idiom_;
};

// The process as a device of that layout starts it: default settings and no user from before.
void prepareDevice(Idiom idiom)
{
    initGlobalState(DeviceTraits{idiom == Idiom::tablet, idiom == Idiom::tablet ? 0.0 : 568.0});
    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    settings.setDefaultDictionary();
    settings.updateSettings();
    UserDefaults::standard().removeObjectForKey("lastUserID");
    UserDefaults::standard().removeObjectForKey("userOut");
}

// The login screen filled in and sent as a person would; true once the first load has ended.
testing::AssertionResult logInAsAPerson(ShellDevice& app, Person& person, const QString& email, const QString& pass)
{
    person.type(app.login().textLogin(), email);
    person.type(app.login().textPassword(), pass);
    person.tap(person.find<QPushButton>("enterButton"));
    return waitFor("the login and its first load to end",
                   [&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); });
}

// The operation on the form saved with its button. A run the window's activation started refuses
// a save with its alert; a person closes it, waits for the run to end and saves again.
void saveOperation(Person& person, RecordingAlertPresenter& alerts, SyncBase& engine)
{
    const QString refusal = Localized("SyncInProgress");
    for (int attempt = 0; attempt < 10; ++attempt) {
        ASSERT_TRUE(waitFor("the run under way to end", [&] { return !engine.isSyncProcess(); }));
        person.tap(person.find<QPushButton>("saveButton"));
        const std::vector<RecordingAlertPresenter::AlertId> shown = alerts.visible();
        const auto refused =
            std::find_if(shown.begin(), shown.end(), [&](auto id) { return alerts.alert(id).title == refusal; });
        if (refused == shown.end())
            return;
        alerts.press(*refused, alerts.alert(*refused).buttons.front().title);
    }
}

std::vector<qint64> centsOf(const std::vector<Record>& records)
{
    std::vector<qint64> cents;
    for (const Record& record : records)
        cents.push_back(std::llround(record.difference * 100.0));
    std::sort(cents.begin(), cents.end());
    return cents;
}

// Another member's application, in a process of its own that the journey starts with this
// test's binary: the variables below give it the service and the account; its settings and data
// live in folders of its own the journey gives it too. It logs in through the login screen and
// prints the amounts of the operations its first load brought, one per line.
const char* const memberServer = "LEDGERWICK_MEMBER_SERVER";
const char* const memberEmailVariable = "LEDGERWICK_MEMBER_EMAIL";
const char* const memberPasswordVariable = "LEDGERWICK_MEMBER_PASSWORD";
const QString memberAmountLine = QStringLiteral("member's amount: ");

class MemberDevice : public testing::Test {
protected:
    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
};

TEST_F(MemberDevice, LogsInAndPrintsTheAmountsOfItsFirstLoad)
{
    if (!qEnvironmentVariableIsSet(memberServer))
        GTEST_SKIP() << "started by the journey, in a process of its own";
    setServerAddress(qEnvironmentVariable(memberServer));
    prepareDevice(Idiom::phone);
    const QString email = qEnvironmentVariable(memberEmailVariable);
    const QString pass = qEnvironmentVariable(memberPasswordVariable);
    ShellDevice app(Idiom::phone, email, pass);
    LifecycleBridge lifecycle(app.shell.appDelegate(), &app.shell.rootView());
    Person person(app.shell.rootView());
    ASSERT_TRUE(logInAsAPerson(app, person, email, pass));
    for (const qint64 cents : centsOf(app.device.records()))
        std::cout << memberAmountLine.toStdString() << cents << std::endl;
    resetCurrentUserState();
}

class JourneyTest : public EngineTest, public testing::WithParamInterface<Idiom> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        prepareDevice(GetParam());
        UserDefaults::standard().removeObjectForKey("WhatsNewKey"); // the service's message shows after the login
        AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); }); // no payments of an earlier run
        // As main() does: the widget learns who is logged in.
        WidgetUserDefaults::followCurrentUser();
        accounts = service.withData([](StandinData& data) { return DemoDataSet::build(data, QDate::currentDate()); });
        // The ordinary account is new on this machine: nothing of an earlier run (SMS import's
        // switch, its introduction, the last text taken from the clipboard).
        const qint64 guest = service.withData([&](StandinData& data) { return data.userByEmail(accounts.email)->id; });
        UserDefaults::standard().removeObjectForKey(UserIdent::stringFromId(guest));
        QDir().mkpath(shotsDir());
    }

    void TearDown() override
    {
        QGuiApplication::clipboard()->clear(); // the bank's text is this test's only
        resetCurrentUserState();
        setLoggedUserIdReceiver({});
        EngineTest::TearDown();
    }

    // A first start on `storePath` where the person logs in, reads the service's message and puts
    // it away; the next start's process begins without a user. The message, which comes a moment
    // after the login, is not left to come over the next start's screens instead.
    void firstStartLogsIn(const QString& storePath)
    {
        {
            ShellDevice first(GetParam(), accounts.email, accounts.password, storePath);
            Person person(first.shell.rootView());
            ASSERT_TRUE(logInAsAPerson(first, person, accounts.email, accounts.password));
            person.putAwayTheNews();
        }
        resetCurrentUserState();
    }

    static QString layoutName()
    {
        return GetParam() == Idiom::phone ? QStringLiteral("phone") : QStringLiteral("tablet");
    }
    static QString shotsDir() { return QStringLiteral(JOURNEY_SHOTS_DIR); }
    // A picture of the window, for people to look at; never compared.
    static void shot(QWidget& window, const QString& name)
    {
        QCoreApplication::processEvents(); // the layouts asked for so far
        window.grab().save(QDir(shotsDir()).filePath(QStringLiteral("%1-%2.png").arg(layoutName(), name)));
    }

    DemoAccounts accounts;
};

// The balance of the place named `place` in roubles on the balance screen, in cents.
std::optional<qint64> shownBalance(const BalanceRootViewController& screen, const QString& place)
{
    for (const BalanceRow& row : screen.arrayBalances()) {
        if (row.name != place)
            continue;
        for (const SubBalanceObject& sum : row.currencies) {
            if (sum.currency == QLatin1String("RUB") || sum.currency == QStringLiteral("Рубль"))
                return std::llround(sum.sum * 100.0);
        }
        return 0;
    }
    return std::nullopt;
}

TEST_P(JourneyTest, FromTheLoginScreenThroughADayOfOperationsToAnotherMembersDevice)
{
    ShellDevice app(GetParam(), accounts.email, accounts.password);
    QWidget& window = app.shell.rootView();
    LifecycleBridge lifecycle(app.shell.appDelegate(), &window);
    window.activateWindow();
    Person person(window);
    SyncBase& engine = app.device.engine();
    const auto idle = [&] { return !engine.isSyncProcess(); };

    // The login screen, then the ordinary account's first load.
    ASSERT_TRUE(app.onLoginScreen());
    shot(window, "login");
    ASSERT_TRUE(logInAsAPerson(app, person, accounts.email, accounts.password));
    ASSERT_FALSE(app.device.records().empty()) << "the first load brought the family's operations";
    // The service's message comes over the main screen; read and put away.
    ASSERT_TRUE(waitFor("the service's message", [&] { return person.find<WhatsNewViewController>() != nullptr; }));
    shot(*person.find<WhatsNewViewController>()->window(), "whats-new");
    person.tap(person.find<QPushButton>("okButton"));
    ASSERT_TRUE(waitUntil([&] { return person.find<WhatsNewViewController>() == nullptr; }));

    // The balance shows the family's places.
    Navigation navigation(person, app.shell, GetParam());
    navigation.goTo(Screen::balance);
    BalanceRootViewController& balance = app.shell.balanceScreen();
    ASSERT_TRUE(waitUntil([&] { return shownBalance(balance, "Карта").has_value(); }));
    for (const char* place : {"Наличные", "Карта", "Сбережения"})
        EXPECT_TRUE(shownBalance(balance, place).has_value()) << place;
    shot(window, "balance");
    const qint64 cardBefore = *shownBalance(balance, "Карта");

    // The operations of a day, each through the operation screen's own controls.
    navigation.goTo(Screen::operations);
    auto* operationTabs = person.find<CustomSegmentedControl>("tabs");
    ASSERT_NE(operationTabs, nullptr);
    const auto amount = [&] { return person.find<QLineEdit>("amountField"); };
    const auto params = [&] { return person.find<TableView>("paramsTable"); };
    const auto save = [&] { saveOperation(person, alerts, engine); };
    const auto recordCount = [&] { return app.device.records().size(); };
    // The synchronisation screen's button, once any run under way has ended, and its run.
    const auto synchronise = [&] {
        navigation.goTo(Screen::synchronisation);
        ASSERT_TRUE(waitFor("the run under way to end", idle));
        person.tap(app.shell.syncScreen().syncButton());
        ASSERT_TRUE(waitFor("the synchronisation button's run to end", idle));
    };
    const auto shownAlerts = [&] {
        QStringList shown;
        for (auto id : alerts.visible())
            shown << alerts.alert(id).title + ": " + alerts.alert(id).message;
        return shown.join(" | ").toStdString();
    };

    // An expense by expression, from the card, for transport, dated yesterday from the calendar.
    size_t records = recordCount();
    person.enterAmount(amount(), "12+8");
    person.tapRow(params(), 0);
    person.choose("Карта");
    person.tapRow(params(), 1);
    person.choose("Транспорт");
    // A word and a tag: the comment row opens the tags, a tap on one puts it into the comment.
    person.tapRow(params(), 2);
    person.type(person.find<QPlainTextEdit>("tagTextView"), "Такси");
    person.choose("Отпуск");
    EXPECT_EQ(person.find<QPlainTextEdit>("tagTextView")->toPlainText(), "Такси [Отпуск] ");
    person.tap(person.find<QPushButton>("buttonDone"));
    person.tap(person.find<QPushButton>("dateButton"));
    const QDate yesterday = QDate::currentDate().addDays(-1);
    if (yesterday.month() != QDate::currentDate().month())
        person.tap(person.find<QPushButton>("previousMonthButton"));
    auto* calendar = person.find<CalendarGrid>();
    ASSERT_NE(calendar, nullptr) << "the calendar opened";
    person.tap(calendar->buttonForDate(yesterday));
    shot(window, "expense");
    save();
    ASSERT_TRUE(waitUntil([&] { return recordCount() == records + 1; }));
    const std::optional<Record> expense = [&]() -> std::optional<Record> {
        for (const Record& r : app.device.records()) {
            if (std::llround(r.difference * 100) == -2000 && r.operationDate.date() == yesterday)
                return r;
        }
        return std::nullopt;
    }();
    ASSERT_TRUE(expense.has_value()) << "12+8 from the card, yesterday";
    EXPECT_EQ(expense->comment, "Такси [Отпуск]");
    const TableView* history = person.find<TableView>("historyTable");
    const QStringList yesterdays = rowsOf(history);
    // The day's total is its last row, its sums beside "Итого:".
    const QString total =
        history->tableModel()->indexForRow({0, int(yesterdays.size()) - 1}).data(TableModel::DetailTextRole).toString();
    EXPECT_TRUE(yesterdays.filter("Транспорт — Такси [Отпуск]").size() == 1 && total.contains("20.00"))
        << "the day's history lists it with its tag: " << yesterdays.join(" | ").toStdString() << ", "
        << total.toStdString();

    // An income of 1500 to the card from the salary.
    records = recordCount();
    person.tap(static_cast<QAbstractButton*>(operationTabs->buttonAt(1)));
    person.enterAmount(amount(), "1500");
    person.tapRow(params(), 0);
    person.choose("Карта");
    person.tapRow(params(), 1);
    person.choose("Зарплата");
    save();
    ASSERT_TRUE(waitUntil([&] { return recordCount() == records + 1; }));

    // A transfer of 300 from the card.
    records = recordCount();
    person.tap(static_cast<QAbstractButton*>(operationTabs->buttonAt(2)));
    person.tapRow(params(), 0);
    person.choose("Карта");
    person.enterAmount(amount(), "300");
    save();
    ASSERT_TRUE(waitUntil([&] { return recordCount() == records + 2; }));
    EXPECT_FALSE(rowsOf(person.find<TableView>("historyTable")).isEmpty());

    // An exchange of 900 roubles for 10 dollars.
    records = recordCount();
    person.tap(static_cast<QAbstractButton*>(operationTabs->buttonAt(3)));
    person.tap(person.find<QPushButton>("buyCurrencyButton"));
    person.choose("Доллар");
    person.enterAmount(amount(), "900");
    person.enterAmount(person.find<QLineEdit>("buyField"), "10");
    save();
    ASSERT_TRUE(waitUntil([&] { return recordCount() == records + 2; }))
        << "amount \"" << amount()->text().toStdString() << "\", bought \""
        << person.find<QLineEdit>("buyField")->text().toStdString() << "\", buying "
        << person.find<QPushButton>("buyCurrencyButton")->text().toStdString() << ", alerts: " << shownAlerts();

    // A loan of 250 to a friend, started from the expense tab.
    records = recordCount();
    person.tap(static_cast<QAbstractButton*>(operationTabs->buttonAt(0)));
    // The category picker's loan switch opens the loan picker over the family's debtors; a new
    // one is named on the form.
    person.tapRow(params(), 1);
    person.tap(person.barButton("loanBarButton"));
    auto* loans = person.find<SelectRepositoryForLendViewController>();
    ASSERT_NE(loans, nullptr);
    DesktopInput::click(loans->table()->viewport(), loans->newLendButtonRect().center());
    person.type(person.find<QLineEdit>("whoWhomField"), "Пётр");
    person.enterAmount(amount(), "250");
    save();
    ASSERT_TRUE(waitUntil([&] { return recordCount() == records + 2; }));
    shot(window, "operations");

    // The balance moved by what touched the card: -20 + 1500 - 300, and the loan, which the
    // expense tab gave from the card it remembered: -250.
    navigation.goTo(Screen::balance);
    ASSERT_TRUE(waitUntil([&] { return shownBalance(balance, "Карта") == cardBefore - 2000 + 150000 - 30000 - 25000; }))
        << "card shows " << shownBalance(balance, "Карта").value_or(-1) << ", was " << cardBefore;

    // A shopping list: an item checked off as bought goes "в траты" and is saved as an expense.
    records = recordCount();
    navigation.goTo(Screen::shoppingLists);
    if (!person.find<TableView>("purchaseTable"))
        person.choose("Магазин");
    auto* purchases = person.find<TableView>("purchaseTable");
    ASSERT_NE(purchases, nullptr) << "the list opened";
    constexpr int toBuy = 1;
    constexpr int bought = 2;
    person.tapRow(purchases, int(rowsOf(purchases, toBuy).indexOf("Молоко")), toBuy);
    ASSERT_TRUE(waitUntil([&] { return rowsOf(purchases, bought).contains("Молоко"); }));
    shot(window, "shopping");
    const QModelIndex milk =
        purchases->tableModel()->indexForRow({bought, int(rowsOf(purchases, bought).indexOf("Молоко"))});
    purchases->scrollTo(milk);
    const QRect toExpense = qobject_cast<PurchaseRowPainter*>(purchases->itemDelegate())
                                ->buttonRect(milk, PurchaseRowPainter::Button::toExpense);
    ASSERT_FALSE(toExpense.isEmpty()) << "the bought milk goes \"в траты\"";
    DesktopInput::click(purchases->viewport(), toExpense.center());
    // The operation screen's expense form holds the item; its category is picked first.
    ASSERT_TRUE(waitUntil([&] { return person.find<SelectCategoryViewController>() != nullptr; }));
    person.choose("Продукты");
    ASSERT_TRUE(waitUntil([&] { return amount() && amount()->text() == "90.00"; }))
        << (amount() ? amount()->text().toStdString() : "no operation screen");
    save();
    ASSERT_TRUE(waitUntil([&] { return recordCount() == records + 1; }));
    const std::vector<Record> afterShopping = app.device.records();
    EXPECT_TRUE(std::any_of(afterShopping.begin(), afterShopping.end(), [](const Record& r) {
        return std::llround(r.difference * 100) == -9000 && r.comment == "Молоко" &&
            r.operationDate.date() == QDate::currentDate();
    })) << "the milk is today's expense";
    // Back at the list the milk has left it; the bread is still to buy.
    ASSERT_TRUE(waitUntil([&] { return person.find<TableView>("purchaseTable") != nullptr; }));
    purchases = person.find<TableView>("purchaseTable");
    EXPECT_EQ(rowsOf(purchases, toBuy), QStringList{"Хлеб"});
    EXPECT_TRUE(rowsOf(purchases, bought).isEmpty());

    // A bank's SMS copied from elsewhere becomes an operation once SMS import is on: the switch
    // in its settings first, then the text on the clipboard as the window comes back.
    navigation.goTo(Screen::settings);
    auto* settingsTable = person.find<TableView>("settingsTable");
    ASSERT_NE(settingsTable, nullptr);
    person.tapRow(settingsTable, SettingsViewController::smsSettingsRow, SettingsViewController::smsSection);
    ASSERT_TRUE(waitUntil([&] { return person.find<SmsHistorySettingsViewController>() != nullptr; }));
    ASSERT_FALSE(SmsSynchronizationSettings::shared().enabled()) << "off for a user new here";
    person.tapRow(person.find<SmsHistorySettingsViewController>()->tableView(),
                  SmsHistorySettingsViewController::enableRow);
    ASSERT_TRUE(waitUntil([&] { return person.find<SmsHowToViewController>() != nullptr; })) << "how it works, once on";
    shot(*person.find<SmsHistorySettingsViewController>()->window(), "sms-settings"); // a sheet on a tablet
    QTest::keyClick(person.find<SmsHowToViewController>()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return person.find<SmsHowToViewController>() == nullptr; }));
    ASSERT_TRUE(SmsSynchronizationSettings::shared().enabled());

    // It waits in the SMS history until the next run, which the synchronisation screen starts.
    const QString bankText = QStringLiteral("Покупка 345.00 RUB Карта");
    QGuiApplication::clipboard()->setText(bankText);
    person.leaveAndComeBack();
    navigation.goTo(Screen::smsHistory);
    const auto smsRow = [&]() -> std::optional<SmsHistoryRow> {
        const auto* history = person.find<SmsHistoryViewController>();
        if (!history || history->rows().empty() || history->rows().front().message != bankText)
            return std::nullopt;
        return history->rows().front();
    };
    ASSERT_TRUE(waitUntil([&] { return smsRow().has_value(); })) << "the SMS history lists it";
    EXPECT_EQ(smsRow()->summa, Localized("ИсторияОбработкиСМС_Вочереди"));
    records = recordCount();
    synchronise();
    ASSERT_TRUE(waitUntil([&] { return recordCount() == records + 1; })) << "the SMS became an operation";
    const std::vector<qint64> afterSms = centsOf(app.device.records());
    EXPECT_EQ(std::count(afterSms.begin(), afterSms.end(), -34500), 1);
    navigation.goTo(Screen::smsHistory);
    ASSERT_TRUE(waitUntil([&] { return smsRow() && smsRow()->summa.startsWith("-345.00"); }))
        << "read, with its amount: " << (smsRow() ? smsRow()->summa.toStdString() : "no row");
    EXPECT_TRUE(smsRow()->canOpen) << "its operation exists";
    shot(window, "sms-history");

    // A receipt's QR code in a picture on disk, picked through the receipt label's choices on the
    // expense tab: the code is recognised, and its run makes it an expense of the SMS's place.
    const QString receiptCode = QStringLiteral("t=%1&s=456.00&fn=7&i=8&fp=9&n=1")
                                    .arg(QDateTime::currentDateTime().addSecs(-3600).toString("yyyyMMdd'T'HHmm"));
    ScratchDir pictures;
    const QString picture = pictures.file(QStringLiteral("receipt.png"));
    ASSERT_TRUE(qrfixtures::qrImage(receiptCode).save(picture));
    navigation.goTo(Screen::operations);
    person.tap(static_cast<QAbstractButton*>(operationTabs->buttonAt(0)));
    records = recordCount();
    person.tap(person.find<QLabel>("receiptLabel"));
    ASSERT_TRUE(waitUntil([&] { return person.find<QPushButton>("qrGalleryButton") != nullptr; }));
    person.tap(person.find<QPushButton>("qrGalleryButton"));
    ASSERT_TRUE(waitUntil([&] { return person.find<QFileDialog>() != nullptr; })) << "the file dialog opened";
    auto* fileName = person.find<QFileDialog>()->findChild<QLineEdit*>("fileNameEdit");
    person.type(fileName, picture);
    QTest::keyClick(fileName->window()->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return QRConfirmation::shared().shownDialog() != nullptr; }))
        << "the code was recognised";
    person.tap(QRConfirmation::shared().shownDialog()->findChild<QPushButton*>());
    ASSERT_TRUE(waitFor("the receipt to become an operation", [&] { return recordCount() == records + 1 && idle(); }));
    const std::vector<qint64> afterReceipt = centsOf(app.device.records());
    EXPECT_EQ(std::count(afterReceipt.begin(), afterReceipt.end(), -45600), 1);
    navigation.goTo(Screen::smsHistory);
    const auto receiptRow = [&]() -> std::optional<SmsHistoryRow> {
        const auto* history = person.find<SmsHistoryViewController>();
        if (!history)
            return std::nullopt;
        for (const SmsHistoryRow& row : history->rows()) {
            if (row.message == "QR:" + receiptCode)
                return row;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return receiptRow() && receiptRow()->summa.startsWith("-456.00"); }))
        << "the SMS history lists the receipt as read: "
        << (receiptRow() ? receiptRow()->summa.toStdString() : "no row");
    shot(window, "receipt");

    // A payment entered in glancepad, a program of its own, is taken when the window comes back.
    navigation.goTo(Screen::operations);
    WidgetUserDefaults::updateUserDictionaryForKey( // as the fast-operation editor leaves them
        QVariantList{QVariantMap{{"repository_id", expense->accountId},
                                 {"category_id", expense->objectId},
                                 {"currency_id", expense->currencyID},
                                 {"comment", ""},
                                 {"repository_name", "Карта"},
                                 {"category_name", "Транспорт"}}},
        QStringLiteral("FastOperations"));
    ASSERT_TRUE(runGlancepadScript(QStringLiteral(GLANCEPAD_BINARY), "77 0\n"));
    person.leaveAndComeBack();
    ASSERT_TRUE(waitFor("the widget's payment of 77 to become one expense", [&] {
        const std::vector<qint64> cents = centsOf(app.device.records());
        return std::count(cents.begin(), cents.end(), -7700) == 1 && idle();
    }));
    for (const Record& paid : app.device.records()) {
        if (std::llround(paid.difference * 100) == -7700) {
            EXPECT_TRUE(paid.accountId == expense->accountId && paid.objectId == expense->objectId &&
                        paid.currencyID == expense->currencyID)
                << "the template's card, transport and currency";
        }
    }

    // glancepad follows the application while it runs: it waits on the first template while the
    // person changes its category in the templates' editor, then pays against the changed one.
    RunningGlancepad widget(QStringLiteral(GLANCEPAD_BINARY), "55 0 Продукты\n");
    ASSERT_TRUE(widget.waitForOutput("waiting for slot 0")) << "glancepad runs, showing the template as it was";
    navigation.goTo(Screen::settings);
    person.tapRow(person.find<TableView>("settingsTable"), SettingsViewController::operationsRow,
                  SettingsViewController::rememberSection);
    ASSERT_TRUE(waitUntil([&] { return person.find<OperationsViewController>() != nullptr; }));
    person.tapRow(person.find<OperationsViewController>()->table(), OperationsViewController::categoryRow);
    person.choose(QStringLiteral("Продукты"));
    ASSERT_TRUE(widget.waitForEnd()) << "glancepad saw the change and paid";
    const qint64 changedCategory = WidgetUserDefaults::userDictionary()
                                       ->value("FastOperations")
                                       .toList()
                                       .value(0)
                                       .toMap()
                                       .value("category_id")
                                       .toLongLong();
    EXPECT_NE(changedCategory, expense->objectId);
    navigation.goTo(Screen::operations);
    person.leaveAndComeBack();
    ASSERT_TRUE(waitFor("the payment against the changed template to become an expense of its category", [&] {
        const std::vector<Record> paid = app.device.records();
        return std::any_of(paid.begin(), paid.end(),
                           [&](const Record& r) {
                               return std::llround(r.difference * 100) == -5500 && r.objectId == changedCategory;
                           }) &&
            idle();
    }));

    navigation.goTo(Screen::reports);
    ASSERT_TRUE(waitUntil([&] { return person.find<HistoryViewController>() != nullptr; }));
    shot(window, "reports");

    // Synchronise by hand; another member's device then holds the same operations.
    synchronise();
    shot(window, "synchronisation");
    ASSERT_TRUE(app.device.changeLog().empty());
    EXPECT_EQ(app.shell.syncScreen().changeListTextView()->palette().color(QPalette::Text), QColor(Qt::darkGray));

    const QString memberEmail = QStringLiteral("member@ledgerwick.example");
    service.withData([&](StandinData& data) {
        return data.addUser({0, memberEmail, password, "Member", data.userByEmail(accounts.email)->familyId});
    });
    ScratchDir memberHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(memberServer, service.serviceUrl());
    environment.insert(memberEmailVariable, memberEmail);
    environment.insert(memberPasswordVariable, password);
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
        const QString path = memberHome.file(QString::fromLatin1(folder));
        ASSERT_TRUE(QDir().mkpath(path));
        environment.insert(folder, path);
    }
    QProcess member;
    member.setProcessEnvironment(environment);
    member.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MemberDevice.*")});
    // The service answers from this process's event loop: it keeps running meanwhile.
    ASSERT_TRUE(waitUntil([&] { return member.state() == QProcess::NotRunning; }, 180000))
        << "the member's application ended";
    const QString output = QString::fromUtf8(member.readAllStandardOutput());
    ASSERT_EQ(member.exitCode(), 0) << output.toStdString() << member.readAllStandardError().toStdString();
    std::vector<qint64> memberCents;
    for (const QString& line : output.split('\n')) {
        if (line.startsWith(memberAmountLine))
            memberCents.push_back(line.mid(memberAmountLine.size()).toLongLong());
    }
    std::sort(memberCents.begin(), memberCents.end());
    EXPECT_EQ(memberCents, centsOf(app.device.records())) << output.toStdString();

    // Logging out leads back to the login screen.
    navigation.askToLogOut();
    ASSERT_TRUE(waitUntil([&] { return alerts.visible().size() > 0; }));
    alerts.press(alerts.visible().back(), Localized("Да"));
    ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));
}

TEST_P(JourneyTest, TheDemoAccountShowsItsDataAndNeverSynchronises)
{
    ShellDevice app(GetParam(), accounts.demoEmail, accounts.demoPassword);
    QWidget& window = app.shell.rootView();
    LifecycleBridge lifecycle(app.shell.appDelegate(), &window);
    Person person(window);
    person.tap(person.find<QPushButton>("demoButton"));
    ASSERT_TRUE(waitFor("the demo account's login and its first load to end",
                        [&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    // Its message comes after the demo's login too. Left alone, it came whenever the service's
    // answer did: over the screens, taking the presses meant for them, or over the minimised
    // window, which the window manager then did not bring back.
    person.putAwayTheNews();
    Navigation navigation(person, app.shell, GetParam());
    navigation.goTo(Screen::balance);
    ASSERT_TRUE(waitUntil([&] { return shownBalance(app.shell.balanceScreen(), "Карта").has_value(); }));
    shot(window, "demo-balance");
    const auto requests = service.log().entries().size();

    person.leaveAndComeBack();
    navigation.goTo(Screen::synchronisation);
    // Its data came with the login; the panel claims no synchronisation the demo never makes.
    EXPECT_EQ(app.shell.syncScreen().changeListTextView()->toPlainText(), Localized("No synchronization yet"));
    person.tap(app.shell.syncScreen().syncButton());
    EXPECT_EQ(app.shell.syncScreen().changeListTextView()->toPlainText(),
              Localized("Synchronization is not available for demo account"));
    QCoreApplication::processEvents(); // what the press posted
    EXPECT_FALSE(app.device.engine().isSyncProcess());
    EXPECT_EQ(service.log().entries().size(), requests) << "nothing reached the service";
}

// The ordinary account logs out with two operations not yet sent; the demo then opens at the first
// press and shows its own family, as the ordinary account had it before those two; the two wait
// for the account's next login and go up from there.
TEST_P(JourneyTest, AfterALogoutWithOperationsNotSentTheDemoOpensAtOnceAndTheyWaitForTheirAccount)
{
    ShellDevice app(GetParam(), accounts.email, accounts.password);
    QWidget& window = app.shell.rootView();
    LifecycleBridge lifecycle(app.shell.appDelegate(), &window);
    Person person(window);
    SyncBase& engine = app.device.engine();
    ASSERT_TRUE(logInAsAPerson(app, person, accounts.email, accounts.password));
    person.putAwayTheNews();
    Navigation navigation(person, app.shell, GetParam());
    const auto balances = [&] {
        navigation.goTo(Screen::balance);
        EXPECT_TRUE(waitUntil([&] { return shownBalance(app.shell.balanceScreen(), "Карта").has_value(); }, 30000))
            << "the balance screen showed the places";
        return std::pair{shownBalance(app.shell.balanceScreen(), "Наличные"),
                         shownBalance(app.shell.balanceScreen(), "Карта")};
    };
    const auto familyBalances = balances();

    navigation.goTo(Screen::operations);
    for (const char* typed : {"17", "23"}) {
        const size_t records = app.device.records().size();
        person.enterAmount(person.find<QLineEdit>("amountField"), typed);
        saveOperation(person, alerts, engine);
        ASSERT_TRUE(waitUntil([&] { return app.device.records().size() == records + 1; })) << typed << " saved";
    }
    const auto unsent = [&] {
        std::vector<qint64> cents;
        for (const ChangeListCD& row : app.device.changeLog()) {
            for (const Record& record : app.device.records()) {
                if (row.actionId == ChangeListCD::add && row.objectId == record.moId && record.difference < 0)
                    cents.push_back(std::llround(record.difference * 100.0));
            }
        }
        std::sort(cents.begin(), cents.end());
        return cents;
    };
    ASSERT_EQ(unsent(), (std::vector<qint64>{-2300, -1700})) << "two operations wait to be sent";

    navigation.askToLogOut();
    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }));
    alerts.press(alerts.visible().back(), Localized("Да"));
    ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));

    person.tap(person.find<QPushButton>("demoButton"));
    const auto shownAlerts = [&] {
        QStringList shown;
        for (auto id : alerts.visible())
            shown << alerts.alert(id).title + ": " + alerts.alert(id).message;
        return shown.join(" | ").toStdString();
    };
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !engine.isSyncProcess(); }, 60000))
        << "the first press entered the demo; alerts: " << shownAlerts();
    EXPECT_EQ(currentUserIdentString(), "1000000000539");
    const std::vector<RecordingAlertPresenter::AlertId> shown = alerts.visible();
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [&](auto id) { return alerts.alert(id).ownWindow; }))
        << "no alert but the login's wait: " << shownAlerts();
    person.putAwayTheNews();
    EXPECT_EQ(balances(), familyBalances) << "the demo's family, without the other account's operations";
    shot(window, "demo-after-logout");

    navigation.askToLogOut();
    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }));
    alerts.press(alerts.visible().back(), Localized("Да"));
    ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));
    // The demo's address is in the login field: a person selects it and types over it.
    person.tap(app.login().textLogin());
    QTest::keyClick(app.login().textLogin(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(app.login().textLogin(), Qt::Key_Backspace);
    ASSERT_TRUE(logInAsAPerson(app, person, accounts.email, accounts.password));
    person.putAwayTheNews();
    EXPECT_EQ(unsent(), (std::vector<qint64>{-2300, -1700})) << "the two waited for their account";
    navigation.goTo(Screen::synchronisation);
    person.tap(app.shell.syncScreen().syncButton());
    ASSERT_TRUE(waitUntil([&] { return !engine.isSyncProcess() && unsent().empty(); }, 60000))
        << "the two went up; alerts: " << shownAlerts();
}

// While alive, secrets go to the desktop's keyring when the test runs on a desktop of its own
// (the session's Secret Service, reached as the application reaches it); elsewhere the test's
// keychain in memory keeps them.
class DesktopKeyring {
public:
    explicit DesktopKeyring(KeychainBackend& elsewhere)
        : elsewhere_(elsewhere)
    {
        if (qEnvironmentVariableIsSet("LW_DESKTOP_SESSION"))
            Keychain::setBackend(&keyring_);
    }
    ~DesktopKeyring() { Keychain::setBackend(&elsewhere_); }
    DesktopKeyring(const DesktopKeyring&) = delete;
    DesktopKeyring& operator=(const DesktopKeyring&) = delete;

private:
    QtKeychainBackend keyring_;
    KeychainBackend& elsewhere_;
};

TEST_P(JourneyTest, ARestartWithThePasswordInTheKeyringOpensOnTheMainScreenWithTheFamilysData)
{
    const DesktopKeyring keyring(keychain);
    ScratchDir store;
    ASSERT_NO_FATAL_FAILURE(firstStartLogsIn(store.path()));
    ASSERT_EQ(Keychain::read(accounts.email), accounts.password) << "the password is remembered";

    // The next start logs in by itself as the login screen loads, before a key is pressed.
    ShellDevice again(GetParam(), accounts.email, accounts.password, store.path());
    QWidget& window = again.shell.rootView();
    LifecycleBridge lifecycle(again.shell.appDelegate(), &window);
    Person person(window);
    Navigation navigation(person, again.shell, GetParam());
    ASSERT_TRUE(waitUntil([&] { return !again.onLoginScreen(); }));
    navigation.goTo(Screen::balance);
    ASSERT_TRUE(waitUntil([&] { return shownBalance(again.shell.balanceScreen(), "Карта").has_value(); }));
    EXPECT_FALSE(again.onLoginScreen()) << "the start's own decision left the main screen up";
    shot(window, "restart-balance");
}

// A start that logs in from the keyring never shows the login screen; the logout shows it with the
// e-mail and no password, so "Войти" lets nobody in, and the passcode that guarded the start
// stands.
TEST_P(JourneyTest, ALogoutAfterAStartFromTheKeyringLeavesNoPasswordAndThePasscodeStands)
{
    const DesktopKeyring keyring(keychain);
    ScratchDir store;
    ASSERT_NO_FATAL_FAILURE(firstStartLogsIn(store.path()));
    // The passcode switched on as the settings screen keeps it, which the login reads again.
    const auto passCodeSwitch = [](bool on) {
        UserDefaults::standard().update(QStringLiteral("Settings"), [on](const QVariant& stored) {
            QVariantMap settings = stored.toMap();
            settings.insert(QStringLiteral("isPassCode"), on);
            return QVariant(settings);
        });
        AppSettingsScanner::sharedAppSettings().updateSettings();
    };
    const QString code = QStringLiteral("1357");
    PassCodeStore::store(code);
    passCodeSwitch(true);
    const auto noPassCode = qScopeGuard([&] {
        PassCodeStore::remove();
        passCodeSwitch(false);
    });

    ShellDevice again(GetParam(), accounts.email, accounts.password, store.path());
    QWidget& window = again.shell.rootView();
    LifecycleBridge lifecycle(again.shell.appDelegate(), &window);
    Person person(window);
    WindowLock& lock = again.shell.windowLock();
    ASSERT_TRUE(waitUntil([&] { return !again.onLoginScreen() && lock.isPassCodeViewShown(); }))
        << "logged in from the keyring, behind the passcode";
    DesktopInput::bringToFront(window);
    for (const QChar digit : code) {
        ASSERT_TRUE(waitFor("the keys to go to the passcode view",
                            [&] { return lock.passCode()->isAncestorOf(QApplication::focusWidget()); }));
        QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key(digit.unicode()), QString(digit),
                            Qt::NoModifier);
    }
    ASSERT_TRUE(waitUntil([&] { return !lock.isPassCodeViewShown(); }));

    Navigation(person, again.shell, GetParam()).askToLogOut();
    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }));
    alerts.press(alerts.visible().back(), Localized("Да"));
    ASSERT_TRUE(waitUntil([&] { return again.onLoginScreen(); }));
    EXPECT_EQ(again.login().textLogin()->text(), accounts.email);
    EXPECT_EQ(again.login().textPassword()->text(), QString()) << "the keyring's password left in the field";

    person.tap(person.find<QPushButton>("enterButton"));
    const auto refused = [&] {
        const std::vector<RecordingAlertPresenter::AlertId> shown = alerts.visible();
        return std::any_of(shown.begin(), shown.end(), [&](auto id) {
            return alerts.alert(id).message == Localized("InvalidLoginPassword");
        });
    };
    EXPECT_TRUE(waitFor("the service's refusal or a way in", [&] { return !again.onLoginScreen() || refused(); }));
    EXPECT_TRUE(again.onLoginScreen()) << "\"Войти\" let the person in without the password";
    EXPECT_TRUE(PassCodeStore::isSet());
    EXPECT_TRUE(AppSettingsScanner::sharedAppSettings().isPassCode());
}

INSTANTIATE_TEST_SUITE_P(Layouts, JourneyTest, testing::Values(Idiom::phone, Idiom::tablet),
                         [](const testing::TestParamInfo<Idiom>& info) {
                             return info.param == Idiom::phone ? "phone" : "tablet";
                         });

} // namespace
