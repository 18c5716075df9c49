// The tablet's main screen, headless, against the stand-in service: its menus opened with their
// buttons and chosen by tap and by key, the operation screen beside the balance panel, the
// history alone in the middle, the panel's options, the panel's split following the
// synchronisation screen's result during real runs, a manual run letting go of the operation
// screen's day row, glancepad's amount bringing the expense form back over any layout and asking
// for the category, its template link opening the editor over the layout, form sheets, the SMS
// settings' popovers inside their sheet, the passcode view in front of the settings sheet and the
// sheet behind the lock, new screens for the next user after a logout (the settings screen
// stays), and the service's message asked for once the introduction of SMS import is closed.
#include "ShellFixture.h"
#include "entry/ui/FinanceViewController.h"
#include "entry/ui/OperationsViewController.h"
#include "fakes/ManualClock.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "reports/ui/BalanceOptionsViewController.h"
#include "reports/ui/BalanceRootViewController.h"
#include "reports/ui/HistoryViewController.h"
#include "shell/AppURLParser.h"
#include "shell/GlobalActions.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/PassCodeStore.h"
#include "shell/WhatsNewStorage.h"
#include "shell/ui/CompriseBalanceController.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/MenuController.h"
#include "shell/ui/PassCode.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/WindowLock.h"
#include "shell_ui/DesktopInput.h"
#include "shell_ui/LaterStart.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/ui/LinkedText.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "smsimport/ui/SmsHowToViewController.h"
#include "smsimport/ui/TappedTextView.h"
#include "sync/ui/SyncViewController.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Which window the application takes for the active one and where its keys go, for a failure.
std::string whereTheKeysAre()
{
    const auto name = [](const QObject* object) {
        return object
            ? std::string(object->metaObject()->className()) + " \"" + object->objectName().toStdString() + "\""
            : std::string("none");
    };
    const QWidget* active = QApplication::activeWindow();
    const QWindow* focusWindow = QGuiApplication::focusWindow();
    return "active window: " + name(active) + (active && !active->isVisible() ? " (hidden)" : "") +
        "; focus window: " + name(focusWindow) + (focusWindow && !focusWindow->isVisible() ? " (hidden)" : "") +
        "; focus widget: " + name(QApplication::focusWidget());
}

// Opens a menu with its toolbar button.
MenuController* openedMenu(QPushButton* button, HalfSplitController& split)
{
    QTest::mouseClick(button, Qt::LeftButton);
    return split.openMenu();
}

// Clicks the row at `at` of `table` with the mouse, and lets the click's work run.
void clickRow(TableView* table, IndexPath at)
{
    table->scrollTo(table->tableModel()->indexForRow(at)); // as a person scrolls to a row below
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow(at).center());
    ASSERT_TRUE(runPostedWork());
}

// Taps the menu row called `name`, and lets the menu's work run.
void tapRow(MenuController& menu, const QString& name)
{
    const int row = menu.rowNamed(name);
    ASSERT_GE(row, 0) << name.toStdString();
    TableView* table = menu.tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, row}).center());
    ASSERT_TRUE(runPostedWork());
}

void choose(HalfSplitController& split, const QString& name)
{
    MenuController* menu = openedMenu(split.mainMenuButton(), split);
    ASSERT_NE(menu, nullptr);
    tapRow(*menu, name);
}

class TabletShellTest : public ShellScreensTest {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        becomeTablet();
    }

    // A device logged in as Anna, its first load done; the introduction of SMS import is left on
    // show for a test that looks at it.
    std::unique_ptr<ShellDevice> loggedIn(bool keepsSmsIntroduction = false)
    {
        auto app = std::make_unique<ShellDevice>(ScreenPresenter::Idiom::tablet);
        app->keepsSmsIntroduction = keepsSmsIntroduction;
        app->logIn(annaEmail, password);
        EXPECT_TRUE(waitUntil([&] { return !app->onLoginScreen() && !app->device.engine().isSyncProcess(); }));
        return app;
    }
};

TEST_F(TabletShellTest, TheMenusLeadToTheOperationScreenBesideTheBalancePanelAndToTheHistory)
{
    const auto app = loggedIn();
    HalfSplitController& split = app->shell.split();
    ASSERT_TRUE(split.isVisible());
    EXPECT_NE(qobject_cast<FinanceViewController*>(split.leftController()), nullptr);
    auto* panel = qobject_cast<CompriseBalanceController*>(split.rightController());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->balanceController()->isVisible());
    EXPECT_TRUE(panel->syncController()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !panel->balanceController()->arrayBalances().empty(); }))
        << "the panel shows the loaded family's balances";
    EXPECT_EQ(panel->upperHeaderLabel()->text(), Localized("Balance"));

    // The panel's options button opens the balance options as a popover under it; Escape closes it.
    QTest::mouseClick(panel->balanceOptionsButton(), Qt::LeftButton);
    QPointer<BalanceOptionsViewController> options = panel->balanceController()->balanceOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->windowType(), Qt::Popup);
    EXPECT_EQ(options->size(), QSize(320, 400));
    QTest::keyClick(options->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(panel->balanceController()->balanceOptions(), nullptr);

    // The main menu: the four layouts, then the screens the application adds.
    MenuController* menu = openedMenu(split.mainMenuButton(), split);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->windowType(), Qt::Popup);
    EXPECT_EQ(menu->rowNamed("financesEntry"), 0);
    EXPECT_EQ(menu->rowNamed("smsEntry"), 3);
    EXPECT_EQ(menu->rowNamed("exportEntry"), 4);
    EXPECT_EQ(menu->rowNamed("messageEntry"), 5);
    EXPECT_EQ(menu->rowNamed("aboutEntry"), 6);
    EXPECT_EQ(menu->rowNamed("settingsEntry"), 7);
    EXPECT_EQ(menu->size(), QSize(MenuController::width, 8 * MenuController::rowHeight));
    tapRow(*menu, "reportsEntry");
    auto* history = qobject_cast<HistoryViewController*>(split.centrController());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->width(), HalfSplitController::historyWidth);
    EXPECT_FALSE(split.leftView()->isVisible());
    EXPECT_FALSE(split.rightView()->isVisible());
    EXPECT_EQ(split.titleLabel()->text(), Localized("Reports"));
    EXPECT_EQ(split.openMenu(), nullptr) << "a layout change closes the menu";

    // An operation opened from the history is edited beside the balance panel again.
    app->shell.actions().showFinancesWithTypeDateManagedObjectId(1, QDateTime::currentDateTime(), 0);
    EXPECT_EQ(split.leftController(), app->shell.split().financeController());
    EXPECT_EQ(split.rightController(), panel) << "the same panel is kept";

    choose(split, "smsEntry");
    EXPECT_NE(qobject_cast<SmsHistoryViewController*>(split.centrController()), nullptr);
    choose(split, "shoppingListEntry");
    EXPECT_NE(qobject_cast<PurchaseGroupeList*>(split.leftController()), nullptr);
    EXPECT_EQ(split.rightController(), nullptr);
    EXPECT_FALSE(split.rightView()->isVisible());
    choose(split, "financesEntry");
    EXPECT_EQ(split.rightController(), panel);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(TabletShellTest, MenusTakeKeysAndEscapeClosesThem)
{
    const auto app = loggedIn();
    HalfSplitController& split = app->shell.split();

    MenuController* menu = openedMenu(split.mainMenuButton(), split);
    ASSERT_NE(menu, nullptr);
    QWindow* popup = menu->windowHandle();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(menu->tableView()->hasFocus()) << "the keys go to the menu's rows";
    // Down to the reports row, however the rows are entered.
    for (int i = 0; i < 4 && menu->tableView()->currentIndex().row() != menu->rowNamed("reportsEntry"); ++i)
        QTest::keyClick(popup, Qt::Key_Down);
    ASSERT_EQ(menu->tableView()->currentIndex().row(), menu->rowNamed("reportsEntry"));
    QTest::keyClick(popup, Qt::Key_Return);
    spinEventLoop(20);
    EXPECT_NE(qobject_cast<HistoryViewController*>(split.centrController()), nullptr);

    // The account menu is titled with the login; Escape closes it and the menu opens again.
    QPointer<MenuController> account = openedMenu(split.accountMenuButton(), split);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->titleLabel()->text(), annaEmail);
    EXPECT_GE(account->rowNamed("logoutEntry"), 0);
    QTest::keyClick(account->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(split.presentedViewController(), nullptr);
    EXPECT_FALSE(account && account->isVisible());
    EXPECT_NE(openedMenu(split.accountMenuButton(), split), nullptr);
}

TEST_F(TabletShellTest, ThePanelsSplitFollowsTheResultOfEachRun)
{
    const auto app = loggedIn();
    auto* panel = app->shell.split().compriseBalanceController();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_GE(panel->height(), CompriseBalanceController::upperStateHeight(0)) << "a full tablet panel";
    const auto runFromThePanel = [&] {
        panel->syncController()->syncButton()->click();
        return waitUntil([&] { return !app->device.engine().isSyncProcess(); }) && (spinEventLoop(50), true);
    };

    // Another member adds, changes and removes: three result lines leave the lower part more room.
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const std::vector<Record> records = boris.records();
    ASSERT_GE(records.size(), 2u);
    boris.addExpense(ids, 7, "added by Boris");
    boris.updateRecord(records[0].moId, ids, 8, "changed by Boris");
    boris.deleteRecord(records[1].moId);
    ASSERT_EQ(boris.sync(), true);
    ASSERT_TRUE(runFromThePanel());
    EXPECT_EQ(panel->upView()->height(), 730);
    EXPECT_EQ(panel->lowView()->geometry().top(), 730);
    EXPECT_EQ(panel->lowView()->height(), panel->height() - 730);

    // One more addition: a single line, the upper part at its tallest.
    boris.addExpense(ids, 9, "one more");
    ASSERT_EQ(boris.sync(), true);
    ASSERT_TRUE(runFromThePanel());
    EXPECT_EQ(panel->upView()->height(), 762);

    // A failed run shows its one line of error.
    service.faults().add("getCurrentRevision", ScriptedFault::soapFault("12", "Internal fault"));
    panel->moveSplit(-100);
    ASSERT_TRUE(runFromThePanel());
    EXPECT_EQ(panel->upView()->height(), 762);
}

TEST_F(TabletShellTest, AManualRunFromThePanelLetsGoOfTheRowTheDayListHeld)
{
    const auto app = loggedIn();
    FinanceViewController* finance = app->shell.split().financeController();
    ASSERT_TRUE(finance->isVisible());
    finance->findChild<QLineEdit*>("amountField")->setText("5");
    QTest::mouseClick(finance->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    auto* day = finance->findChild<TableView*>("historyTable");
    day->setFocus();
    QTest::keyClick(day, Qt::Key_Down); // the keys move to a row, which the Delete key would remove
    ASSERT_TRUE(day->currentIndex().isValid());

    auto* panel = app->shell.split().compriseBalanceController();
    QTest::mouseClick(panel->syncController()->syncButton(), Qt::LeftButton);
    EXPECT_FALSE(day->currentIndex().isValid());
    ASSERT_TRUE(waitUntil([&] { return !app->device.engine().isSyncProcess(); }));
}

// glancepad's amount, handed over by a later start of the program, with Reports, the shopping lists
// or the SMS history on show: the finance layout comes back with the expense form holding the
// amount and the category picker over it, and the category chosen and Save make it an expense of
// the day's list.
TEST_F(TabletShellTest, TheWidgetsAmountShowsTheExpenseFormAndAsksForTheCategoryOverEveryLayout)
{
    const auto app = loggedIn();
    HalfSplitController& split = app->shell.split();
    FinanceViewController* finance = split.financeController();
    auto* amount = finance->findChild<QLineEdit*>("amountField");
    auto* day = finance->findChild<TableView*>("historyTable");
    LaterStart later;
    ASSERT_TRUE(later.listening());
    struct Case {
        const char* layout;
        const char* amount;
        double saved;
    };
    for (const Case& c :
         {Case{"reportsEntry", "12,5", -12.5}, Case{"shoppingListEntry", "7", -7.0}, Case{"smsEntry", "30", -30.0}}) {
        SCOPED_TRACE(c.layout);
        choose(split, c.layout);
        ASSERT_FALSE(finance->isVisible());
        const std::size_t records = app->device.records().size();
        const qsizetype listed = rowsOf(day).size();
        ASSERT_TRUE(later.handOver(QStringLiteral("penniweave://localhost/open?amount=") + c.amount));
        ASSERT_TRUE(waitUntil([&] { return amount->text() == c.amount; }))
            << "the expense form shows " << amount->text().toStdString();
        EXPECT_EQ(split.leftController(), finance);
        EXPECT_TRUE(finance->isVisible()) << "the finance layout is on show";
        EXPECT_EQ(split.rightController(), split.compriseBalanceController());
        ASSERT_NO_FATAL_FAILURE(chooseCategoryAndSave(*finance));
        ASSERT_TRUE(waitUntil([&] { return app->device.records().size() == records + 1; })) << "the expense is saved";
        const std::vector<Record> saved = app->device.records();
        EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [&](const Record& r) {
            return r.operationType == Record::expense &&
                std::llround(r.difference * 100) == std::llround(c.saved * 100);
        }));
        EXPECT_TRUE(waitUntil([&] { return rowsOf(day).size() == listed + 1; })) << "the day's list shows it";
    }
}

// The widget's template link opens that template in the editor, over the layout on show.
TEST_F(TabletShellTest, TheWidgetsTemplateLinkOpensTheTemplateOverTheLayout)
{
    const auto app = loggedIn();
    HalfSplitController& split = app->shell.split();
    choose(split, "reportsEntry");
    ASSERT_TRUE(AppURLParser::sharedParser().parseURL("penniweave://localhost/settings?fastOperationToOpen=4"));
    QCoreApplication::processEvents();
    auto* sheet = qobject_cast<NavigationController*>(split.presentedViewController());
    ASSERT_NE(sheet, nullptr);
    auto* editor = qobject_cast<OperationsViewController*>(sheet->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedOperation(), 4);
    EXPECT_NE(qobject_cast<HistoryViewController*>(split.centrController()), nullptr);
}

// The SMS settings in a sheet, reached from the settings sheet and from the SMS layout's notice:
// the how-to that the import's tick opens, and each of their pickers, open inside that sheet.
TEST_F(TabletShellTest, ThePopoversOfTheSmsSettingsOpenInsideTheirSheet)
{
    const auto app = loggedIn();
    HalfSplitController& split = app->shell.split();
    const auto fromSettings = [&]() -> SmsHistorySettingsViewController* {
        choose(split, "settingsEntry");
        auto* sheet = qobject_cast<NavigationController*>(split.popoverCentr());
        auto* settings = sheet ? qobject_cast<SettingsViewController*>(sheet->topViewController()) : nullptr;
        if (!settings)
            return nullptr;
        clickRow(settings->tableView(), {SettingsViewController::smsSection, SettingsViewController::smsSettingsRow});
        return qobject_cast<SmsHistorySettingsViewController*>(sheet->topViewController());
    };
    const auto fromTheNotice = [&]() -> SmsHistorySettingsViewController* {
        choose(split, "smsEntry");
        auto* history = qobject_cast<SmsHistoryViewController*>(split.centrController());
        if (!history || !history->notice()->isVisible())
            return nullptr;
        TappedTextView* notice = history->notice();
        const LinkedText text = LinkedText::parse(Localized("Обработка СМС отключена"));
        QTest::mouseClick(notice->viewport(), Qt::LeftButton, {}, notice->characterRect(text.linkStart).center());
        auto* sheet = qobject_cast<NavigationController*>(history->presentedViewController());
        return sheet ? qobject_cast<SmsHistorySettingsViewController*>(sheet->topViewController()) : nullptr;
    };
    // A popover has no frame (though the offscreen platform reports one).
    const auto inside = [](const QWidget* popover, const QWidget* sheet) {
        return sheet->frameGeometry().contains(popover->geometry());
    };
    const auto where = [](const QWidget* popover, const QWidget* sheet) {
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        return (text(popover->geometry()) + QStringLiteral(" in the sheet at ") + text(sheet->frameGeometry()))
            .toStdString();
    };
    using Opening = std::function<SmsHistorySettingsViewController*()>;
    for (const auto& [way, open] : {std::pair<const char*, Opening>{"from the settings sheet", fromSettings},
                                    std::pair<const char*, Opening>{"from the SMS layout's notice", fromTheNotice}}) {
        SCOPED_TRACE(way);
        SmsSynchronizationSettings::shared().setEnabled(false);
        SmsSynchronizationSettings::shared().persistSettings();
        SmsHistorySettingsViewController* settings = open();
        ASSERT_NE(settings, nullptr);
        QPointer<QWidget> sheet = settings->window();
        ASSERT_NE(sheet, split.window()) << "the SMS settings are in a sheet";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));

        clickRow(settings->tableView(), {0, 0}); // the import's tick
        ASSERT_TRUE(SmsSynchronizationSettings::shared().enabled());
        QPointer<SmsHowToViewController> howTo = settings->smsHowTo();
        ASSERT_FALSE(howTo.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(howTo));
        EXPECT_TRUE(inside(howTo, sheet)) << "the how-to at " << where(howTo, sheet);
        QTest::keyClick(howTo->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return howTo.isNull(); }));

        // The places', the category's, the source's and the time zone's pickers.
        for (const IndexPath row :
             {IndexPath{1, 0}, IndexPath{2, 0}, IndexPath{3, 0}, IndexPath{4, 0}, IndexPath{5, 1}}) {
            SCOPED_TRACE(testing::Message() << "section " << row.section << ", row " << row.row);
            clickRow(settings->tableView(), row);
            QPointer<ViewController> picker = settings->presentedViewController();
            ASSERT_FALSE(picker.isNull());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
            EXPECT_TRUE(inside(picker, sheet)) << "the picker at " << where(picker, sheet);
            QTest::keyClick(picker->windowHandle(), Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return picker.isNull(); }));
        }
        sheet->close();
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
}

TEST_F(TabletShellTest, AfterALogoutTheNextUserGetsNewScreens)
{
    const auto app = loggedIn();
    HalfSplitController& split = app->shell.split();
    QPointer<ViewController> finance = split.financeController();
    QPointer<ViewController> history = split.historyController();
    QPointer<ViewController> panel = split.compriseBalanceController();
    choose(split, "settingsEntry");
    ASSERT_NE(split.popoverCentr(), nullptr);
    QPointer<SettingsViewController> settings = split.popoverCentr()->findChild<SettingsViewController*>();
    ASSERT_FALSE(settings.isNull());

    MenuController* account = openedMenu(split.accountMenuButton(), split);
    ASSERT_NE(account, nullptr);
    tapRow(*account, "logoutEntry");
    ASSERT_TRUE(waitUntil(
        [&] { return visibleAlertWith(Localized("Вы уверены что хотите сменить пользователя?")).has_value(); }));
    alerts.press(*visibleAlertWith(Localized("Вы уверены что хотите сменить пользователя?")), Localized("Да"));
    ASSERT_TRUE(waitUntil([&] { return app->onLoginScreen(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finance.isNull() && history.isNull() && panel.isNull());

    app->logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app->onLoginScreen() && !app->device.engine().isSyncProcess(); }));
    EXPECT_NE(split.leftController(), nullptr);
    EXPECT_EQ(split.leftController(), split.financeController());
    EXPECT_TRUE(split.rightController()->isVisible());
    // The settings screen is the one the first user had.
    ASSERT_FALSE(settings.isNull());
    choose(split, "settingsEntry");
    ASSERT_NE(split.popoverCentr(), nullptr);
    EXPECT_EQ(split.popoverCentr()->findChild<SettingsViewController*>(), settings.data());
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(TabletShellTest, TheServicesMessageIsAskedForOnceTheIntroductionsSheetIsClosed)
{
    introductionDueFor(annaEmail);
    WhatsNewStorage(UserDefaults::standard()).reset();
    const auto app = loggedIn(true);
    auto* sheet = qobject_cast<NavigationController*>(app->shell.split().presentedViewController());
    ASSERT_NE(sheet, nullptr);
    auto* introduction = qobject_cast<NewSmsFeatureScreen*>(sheet->topViewController());
    ASSERT_NE(introduction, nullptr);
    spinEventLoop(100);
    EXPECT_TRUE(service.log().entries("whatsNew").isEmpty()) << "the service's message waits for it";
    introduction->laterButton()->click();
    EXPECT_TRUE(waitUntil([&] { return service.log().entries("whatsNew").size() == 1; }));
}

// The passcode switched on in the settings sheet: the passcode view comes in front of the sheet
// (which hides until it is done) and takes the new code; then, locked after a long absence, the
// sheet stays away until the code has been entered, so its switch cannot open the lock.
TEST_F(TabletShellTest, ThePasscodeViewComesInFrontOfTheSettingsSheetAndTheSheetWaitsBehindTheLock)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const auto app = loggedIn();
    choose(app->shell.split(), "settingsEntry");
    auto* settings = app->shell.split().popoverCentr()->findChild<SettingsViewController*>();
    ASSERT_NE(settings, nullptr);
    QWidget* sheet = settings->window();
    TableView* table = settings->tableView();
    DesktopInput::pointerClick(
        table->viewport(),
        table->rectForRow({SettingsViewController::generalSection, SettingsViewController::passCodeRow}).center());
    WindowLock& lock = app->shell.windowLock();
    ASSERT_TRUE(waitUntil([&] { return lock.isPassCodeViewShown(); }));
    EXPECT_FALSE(sheet->isVisible()) << "nothing hides the new code's fields";
    const auto typeCode = [&lock] {
        for (const char digit : {'2', '4', '6', '8'}) {
            // The window manager hands the focus back a moment after the sheet went.
            ASSERT_TRUE(waitFor("the keys to go to the passcode view", [&] {
                return lock.passCode()->isAncestorOf(QApplication::focusWidget());
            })) << whereTheKeysAre();
            QTest::keyClick(QApplication::focusWidget(), digit);
        }
    };
    typeCode();
    QTest::mouseClick(lock.passCode()->buttonNewPassCode(), Qt::LeftButton);
    EXPECT_TRUE(PassCodeStore::matches(QStringLiteral("2468")));
    EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); })) << "the sheet is back once the code is set";

    LedgerwickAppDelegate& delegate = app->shell.appDelegate();
    delegate.applicationWillResignActive();
    EXPECT_FALSE(sheet->isVisible()) << "the cover hides the sheet too";
    clock.advanceSeconds(16);
    delegate.applicationDidBecomeActive();
    DesktopInput::bringToFront(*lock.passCode()->window()); // the person is back at the window
    ASSERT_TRUE(lock.isPassCodeViewShown());
    EXPECT_FALSE(sheet->isVisible()) << "the switch is out of reach while locked";
    typeCode();
    EXPECT_FALSE(lock.isPassCodeViewShown());
    EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_TRUE(PassCodeStore::isSet());

    PassCodeStore::remove();
    AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
}

// A screen the application adds to the main menu opens as a form sheet, once however often it is
// asked for while on show.
TEST_F(TabletShellTest, AFormSheetAskedForTwiceStaysTheOneOnShow)
{
    int made = 0;
    const HalfSplitController::FormSheet exportSheet{"exportEntry", "Export", QSize(375, 360), [&] {
                                                         ++made;
                                                         return new ViewController;
                                                     }};
    HalfSplitController split({}, {exportSheet}, {});
    split.resize(768, 1024);
    split.show();
    choose(split, "exportEntry");
    ASSERT_NE(split.popoverCentr(), nullptr);
    split.showFormSheet(exportSheet);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(split.popoverCentr()->size(), QSize(375, 360));
    EXPECT_EQ(split.popoverCentr()->windowModality(), Qt::WindowModal);

    // Its window's close button takes it down; it opens again afterwards.
    split.popoverCentr()->close();
    EXPECT_EQ(split.presentedViewController(), nullptr);
    choose(split, "exportEntry");
    EXPECT_EQ(made, 2);
}

} // namespace
