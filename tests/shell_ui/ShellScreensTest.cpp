// The application's shell as one piece, headless, against the stand-in service: the login screen
// and its alerts (a login that cannot reach the service says why), the demo account that never
// synchronises (and its More tab with the settings the widget's link opens), an ordinary login
// whose first load fills the store and whose expense reaches a second member of the family, logout
// while a run is active (the remembered choices forgotten), the automatic login from the keyring,
// no password in any file, a passcode that locks the window at start and after a long pause, the
// introduction of SMS import once per user (the service's message is asked for once it is closed),
// an SMS default place deleted elsewhere replaced after the next run, a bank's text that reaches
// the clipboard after the return taken once, and a bought shopping-list item turned into an
// expense that shows in the day's history.
#include "entry/SavedSelections.h"
#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "entry/ui/FinanceViewController.h"
#include "entry/ui/OperationsViewController.h"
#include "fakes/ManualClock.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "ledgerwick/ApplicationShell.h"
#include "platform/AppGroupStore.h"
#include "platform/Keychain.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/LifecycleBridge.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "service/DemoDataSet.h"
#include "shell/AppURLParser.h"
#include "shell/GlobalActions.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/PassCodeStore.h"
#include "shell/WhatsNewStorage.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/PassCode.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/ShellRootView.h"
#include "shell/ui/WindowLock.h"
#include "shell_ui/DesktopInput.h"
#include "shell_ui/LaterStart.h"
#include "shell_ui/ShellFixture.h"
#include "shopping/ui/PurchaseDetailViewController.h"
#include "shopping/ui/PurchaseGroupDetailed.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "shopping/ui/PurchaseRowPainter.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "store/entities/SmsHistory.h"
#include "store/entities/User.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "support/GlancepadScript.h"
#include "support/ScratchDir.h"
#include "support/TableRows.h"
#include "sync/ui/SyncViewController.h"
#include "sync_engine/EngineHarness.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>

namespace {

// What the shell does the same way in both layouts.
class ShellInBothLayouts : public ShellScreensTest, public testing::WithParamInterface<ScreenPresenter::Idiom> {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        if (GetParam() == ScreenPresenter::Idiom::tablet)
            becomeTablet();
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, ShellInBothLayouts,
                         testing::Values(ScreenPresenter::Idiom::phone, ScreenPresenter::Idiom::tablet),
                         [](const auto& info) {
                             return info.param == ScreenPresenter::Idiom::phone ? "phone" : "tablet";
                         });

TEST_P(ShellInBothLayouts, TheLoginScreenComesFirstAndAWrongPasswordShowsItsAlert)
{
    ShellDevice app(GetParam());
    EXPECT_TRUE(app.onLoginScreen());
    EXPECT_TRUE(app.login().isVisible());
    EXPECT_TRUE(app.login().textLogin()->text().isEmpty()) << "a fresh install knows no last user";

    app.logIn(annaEmail, "wrong&<>");
    ASSERT_TRUE(alertShown(Localized("Authorization"), Localized("InvalidLoginPassword")));
    waitUntil([&] { return !app.device.engine().isSyncProcess(); });
    EXPECT_TRUE(app.onLoginScreen());
    EXPECT_EQ(app.login().textLogin()->text(), annaEmail) << "the fields keep their texts";

    // Outside input of any size reaches the service escaped and ends in the same alert.
    // The login's waiting indicator may still be on its way down: the alert is found by its text.
    const auto wrongLogin = visibleAlertWith(Localized("InvalidLoginPassword"));
    ASSERT_TRUE(wrongLogin.has_value());
    alerts.press(*wrongLogin, Localized("Ok"));
    app.logIn(QString(1000, QLatin1Char('a')) + "@example.org", password);
    ASSERT_TRUE(alertShown(Localized("Authorization"), Localized("InvalidLoginPassword")));
    EXPECT_TRUE(app.onLoginScreen());
}

TEST_F(ShellScreensTest, ALoginThatCannotReachTheServiceSaysWhyInTheWindow)
{
    QTcpServer closed; // a port nothing listens on once closed
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedAddress = QStringLiteral("http://127.0.0.1:%1/soap/").arg(closed.serverPort());
    closed.close();
    const QString reported = Localized("Synchronization failed. Error report being sent to developers.");
    const QString outage = Localized("Synchronization failed"); // nobody's to fix: no report promised
    struct Case {
        const char* what;
        QString address;
        QString cause;
        QString failure;
    } cases[] = {
        {"nothing listens on the port", refusedAddress,
         Localized("NoServiceAnswers").arg(QUrl(refusedAddress).authority()), outage},
        {"an unknown host", "http://nohost.invalid/soap/", Localized("UnknownServerHost").arg("nohost.invalid"),
         outage},
        {"something that is not the service", service.serviceUrl().replace("/soap/", "/nothing/"),
         Localized("NotTheService").arg(QUrl(service.serviceUrl()).authority()), reported},
    };
    ShellDevice app;
    QStringList messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setServerAddress(c.address);
        app.logIn(annaEmail, password);
        ASSERT_TRUE(waitUntil([&] { return visibleAlertTitled(Localized("LoginFailed")).has_value(); }));
        const auto shown = *visibleAlertTitled(Localized("LoginFailed"));
        const auto& alert = alerts.alert(shown);
        EXPECT_EQ(alert.message.section('\n', 0, 0), c.failure);
        EXPECT_TRUE(alert.message.contains(c.cause)) << alert.message.toStdString();
        EXPECT_TRUE(app.onLoginScreen());
        messages << alert.message;
        alerts.press(shown, Localized("Ok"));
    }
    EXPECT_NE(messages.front(), messages.back()) << "each failure tells its own cause";
}

TEST_F(ShellScreensTest, TheDemoAccountEntersAndNeverSynchronises)
{
    service.withData([](StandinData& data) {
        DemoDataSet::build(data, QDate::currentDate());
        return 0;
    });
    ShellDevice app;
    app.login().findChild<QPushButton*>("demoButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen(); }));
    waitUntil([&] { return !app.device.engine().isSyncProcess(); });
    EXPECT_EQ(currentUserIdentString(), "1000000000539");
    EXPECT_EQ(keychain.read(Keychain::serviceName, AppSettingsScanner::demoAccount().login), std::nullopt)
        << "the built-in password is not remembered";
    // The service's message is asked for once after login; no run may follow.
    ASSERT_TRUE(waitUntil([&] { return service.log().entries("whatsNew").size() == 1; }));
    // Back from the background the message may be asked for again; that is no run.
    const auto requestsOtherThanTheMessage = [&] {
        return service.log().entries().size() - service.log().entries("whatsNew").size();
    };
    const auto requestsAfterLogin = requestsOtherThanTheMessage();

    // Every road to a run: the timer, activation, the background with period -1.
    LedgerwickAppDelegate& delegate = app.shell.appDelegate();
    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    for (const int period : {60, -1}) {
        settings.setInterval(period);
        delegate.initUpdateTimer();
        delegate.applicationWillResignActive();
        delegate.applicationDidEnterBackground();
        delegate.applicationDidBecomeActive();
        EXPECT_FALSE(delegate.isTimerRunning()) << period;
    }
    settings.updateSettings();
    app.device.engine().executeSynchronization();
    spinEventLoop(300);
    EXPECT_FALSE(app.device.engine().isSyncProcess());
    EXPECT_EQ(requestsOtherThanTheMessage(), requestsAfterLogin);

    // The More tab leads to the SMS and receipts history and to the shopping lists.
    RootTabBarController& tabs = app.shell.tabs();
    tabs.setSelectedIndex(tabs.moreIndex());
    tabs.viewControllerAt(tabs.moreIndex())->findChild<QPushButton*>("smsEntry")->click();
    auto* moreStack = qobject_cast<NavigationController*>(tabs.viewControllerAt(tabs.moreIndex()));
    ASSERT_NE(moreStack, nullptr);
    EXPECT_NE(qobject_cast<SmsHistoryViewController*>(moreStack->topViewController()), nullptr);
    moreStack->popToRootViewController();
    tabs.viewControllerAt(tabs.moreIndex())->findChild<QPushButton*>("shoppingListEntry")->click();
    // The overview comes right above More (on a phone it opens the family's only list above it).
    EXPECT_NE(qobject_cast<PurchaseGroupeList*>(moreStack->viewControllers().value(1)), nullptr);

    // The settings come from More too, and the widget's template link opens its template there,
    // above the settings screen already shown.
    moreStack->popToRootViewController();
    tabs.viewControllerAt(tabs.moreIndex())->findChild<QPushButton*>("settingsEntry")->click();
    auto* settingsScreen = qobject_cast<SettingsViewController*>(moreStack->topViewController());
    ASSERT_NE(settingsScreen, nullptr);
    tabs.setSelectedIndex(0);
    ASSERT_TRUE(AppURLParser::sharedParser().parseURL("penniweave://localhost/settings?fastOperationToOpen=3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs.selectedIndex(), tabs.moreIndex());
    EXPECT_EQ(moreStack->viewControllers().value(1), settingsScreen);
    auto* templates = qobject_cast<OperationsViewController*>(moreStack->topViewController());
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->selectedOperation(), 3);
}

TEST_F(ShellScreensTest, AnOrdinaryLoginLoadsTheFamilyAndAnExpenseReachesTheOtherMember)
{
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen(); }));
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    EXPECT_EQ(app.device.records().size(), 3u) << "the first load filled the store";
    EXPECT_EQ(app.shell.tabs().selectedIndex(), 0);
    QStringList titles;
    for (int i = 0; i < app.shell.tabs().count(); ++i)
        titles << app.shell.tabs().tabBar()->tabText(i);
    EXPECT_EQ(titles,
              (QStringList{Localized("Операции"), Localized("Остатки"), Localized("Отчеты"), Localized("Синхронизация"),
                           Localized("Ещё")}));
    EXPECT_TRUE(app.login().textPassword()->text().isEmpty()) << "the field is emptied on leaving";
    app.shell.tabs().setSelectedIndex(1);
    EXPECT_TRUE(waitUntil([&] { return !app.shell.balanceScreen().arrayBalances().empty(); }))
        << "the balance tab shows the loaded family";
    app.shell.tabs().setSelectedIndex(0);

    FinanceViewController* finance = app.shell.tabs().financeController();
    finance->findChild<QLineEdit*>("amountField")->setText("12,5");
    finance->findChild<QPushButton*>("saveButton")->click();
    const auto hasTheExpense = [](const std::vector<Record>& records) {
        return std::any_of(records.begin(), records.end(), [](const Record& r) { return r.difference == -12.5; });
    };
    ASSERT_TRUE(hasTheExpense(app.device.records()));
    ASSERT_EQ(app.device.changeLog().size(), 1u);

    // The synchronisation tab's button uploads it.
    app.shell.tabs().setSelectedIndex(2);
    app.shell.syncScreen().syncButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess() && app.device.changeLog().empty(); }));

    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    EXPECT_TRUE(hasTheExpense(boris.records()));
}

// A local account the service does not know yet (the placeholder id) is let in at once, from the
// store, and the server login starts behind the main screen.
TEST_F(ShellScreensTest, APlaceholderUserIsLetInAtOnceWhileTheServerLoginRuns)
{
    ShellDevice app;
    ASSERT_EQ(app.device.login(), true); // the family is in the store
    app.device.execute(QStringLiteral("UPDATE \"User\" SET \"moId\" = %1 WHERE \"mail\" = '%2'")
                           .arg(User::unregisteredUserId)
                           .arg(annaEmail));
    resetCurrentUserState();
    service.log().clear();
    service.faults().add("getUserIdByLogin", ScriptedFault::delay(3000));
    app.login().textLogin()->setText(annaEmail);
    app.login().textPassword()->setText(password);
    auto* enter = app.login().findChild<QPushButton*>("enterButton");
    QTest::mouseClick(enter, Qt::LeftButton, {}, enter->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen(); }, 2000)) << "in before the service answered";
    EXPECT_TRUE(waitUntil([&] { return !service.log().entries("getUserIdByLogin").isEmpty(); }))
        << "the server login runs behind the main screen";
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }, 20000));
}

// The payment glancepad saved is imported on activation with its template's place, category and
// currency, as the shell's own store offers them.
TEST_F(ShellScreensTest, AWidgetPaymentIsImportedWithItsTemplatesChoices)
{
    AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
    WidgetUserDefaults::followCurrentUser(); // as main() does: glancepad learns who is logged in
    const auto unfollow = qScopeGuard([] { setLoggedUserIdReceiver({}); });
    ShellDevice app;
    LifecycleBridge lifecycle(app.shell.appDelegate(), &app.shell.rootView());
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{QVariantMap{{"repository_id", ids.card},
                                                                            {"category_id", ids.food},
                                                                            {"currency_id", ids.currency},
                                                                            {"comment", ""},
                                                                            {"repository_name", "Card"},
                                                                            {"category_name", "Food"}}},
                                                   QStringLiteral("FastOperations"));
    ASSERT_TRUE(runGlancepadScript(QStringLiteral(GLANCEPAD_BINARY), "42 0\n"));

    app.shell.appDelegate().applicationDidBecomeActive();
    std::optional<Record> paid;
    ASSERT_TRUE(waitUntil([&] {
        for (const Record& record : app.device.records()) {
            if (record.difference == -42.0)
                paid = record;
        }
        return paid.has_value();
    }));
    EXPECT_EQ(paid->accountId, ids.card);
    EXPECT_EQ(paid->objectId, ids.food);
    EXPECT_EQ(paid->currencyID, ids.currency);
}

TEST_F(ShellScreensTest, ABoughtItemBecomesAnExpenseOfTheDayAndLeavesItsList)
{
    service.withData([&](StandinData& data) {
        return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Продукты"}, {"is_family", "t"}});
    });
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    const std::size_t recordsBefore = app.device.records().size();

    // More, the shopping lists: the family's only list opens; one item typed in and checked off.
    RootTabBarController& tabs = app.shell.tabs();
    tabs.setSelectedIndex(tabs.moreIndex());
    tabs.viewControllerAt(tabs.moreIndex())->findChild<QPushButton*>("shoppingListEntry")->click();
    auto* moreStack = qobject_cast<NavigationController*>(tabs.viewControllerAt(tabs.moreIndex()));
    auto* list = qobject_cast<PurchaseGroupDetailed*>(moreStack->topViewController());
    ASSERT_NE(list, nullptr);
    TableView* table = list->table();
    list->setEditing(true);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, 0}).center());
    auto* editor = qobject_cast<PurchaseDetailViewController*>(moreStack->topViewController());
    ASSERT_NE(editor, nullptr);
    editor->findChild<QLineEdit*>("nameField")->setText("Сыр");
    editor->findChild<QLineEdit*>("priceField")->setText("300,2");
    editor->findChild<QLineEdit*>("commentField")->setText("к ужину");
    editor->add();
    QCoreApplication::processEvents();
    list->setEditing(false);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({1, 0}).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(list->list().items(ShoppingList::Half::bought).size(), 1u);

    // "в траты": the operation screen's expense form, filled from the item.
    const QRect toExpense =
        list->rowPainter()->buttonRect(table->tableModel()->indexForRow({2, 0}), PurchaseRowPainter::Button::toExpense);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, toExpense.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs.selectedIndex(), 0);
    FinanceViewController* finance = tabs.financeController();
    EXPECT_EQ(finance->findChild<QLineEdit*>("amountField")->text(), "300.20");
    EXPECT_EQ(finance->currentStrategy()->form().comment, "Сыр. к ужину");
    // The category is picked next; going back keeps the default one.
    NavigationController* financeStack = finance->navigationController();
    ASSERT_NE(qobject_cast<SelectCategoryViewController*>(financeStack->topViewController()), nullptr);
    financeStack->popViewController();
    QCoreApplication::processEvents();

    // Saved: the expense is the day's, the item has left its list, and the More tab is back.
    finance->findChild<QPushButton*>("saveButton")->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(app.device.records().size(), recordsBefore + 1);
    EXPECT_EQ(tabs.selectedIndex(), tabs.moreIndex());
    EXPECT_EQ(moreStack->topViewController(), list);
    EXPECT_TRUE(list->list().isEmpty());
    const QStringList day = rowsOf(finance->findChild<TableView*>("historyTable"));
    EXPECT_TRUE(std::any_of(day.begin(), day.end(), [](const QString& row) { return row.endsWith("Сыр. к ужину"); }))
        << day.join(" | ").toStdString();
    // The purchase never reached the service: its add and delete cancel out; the expense stays.
    const std::vector<ChangeListCD> log = app.device.changeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().typeChanged, "waste");
    EXPECT_EQ(log.front().actionId, ChangeListCD::add);
}

TEST_P(ShellInBothLayouts, APasswordChangedElsewhereIsAskedForDuringARunAndTheRunFollows)
{
    ShellDevice app(GetParam());
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    const QString changed = QStringLiteral("n3w&<>pw");
    service.withData([&](StandinData& data) {
        data.mutableUser(data.userByEmail(annaEmail)->id)->password = changed;
        return 0;
    });
    app.shell.syncScreen().syncButton()->click();
    const QString refused = Localized("InvalidLoginPassword");
    ASSERT_TRUE(alertShown(Localized("Synchronization failed"), refused));
    app.shell.actions().alertWrongLogin(); // a second refusal while the first is shown adds nothing
    spinEventLoop(50);
    int shownRefusals = 0;
    for (auto id : alerts.visible())
        shownRefusals += alerts.alert(id).message == refused ? 1 : 0;
    EXPECT_EQ(shownRefusals, 1);

    alerts.press(*visibleAlertWith(refused), Localized("New password"));
    ASSERT_TRUE(alertShown(Localized("Enter the password"), QString()));
    const auto entry = alerts.visible().back();
    ASSERT_EQ(alerts.alert(entry).textFields.size(), 1);
    EXPECT_TRUE(alerts.alert(entry).textFields.front().secure);
    // Counted from here: the refused run asked for the revision too.
    const auto runsBefore = service.log().entries("getCurrentRevision").size();
    alerts.press(entry, Localized("Enter"), {changed});

    // The login with the new password is followed by a run of its own.
    ASSERT_TRUE(waitUntil([&] {
        return service.log().entries("getCurrentRevision").size() > runsBefore && !app.device.engine().isSyncProcess();
    }));
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    EXPECT_EQ(keychain.read(Keychain::serviceName, annaEmail), changed);
    EXPECT_FALSE(app.onLoginScreen());
}

TEST_F(ShellScreensTest, LogoutDuringARunWaitsAndThenShowsTheLoginScreen)
{
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));

    // The service answers slowly, so the run is still on while the alerts are answered, however
    // busy the machine.
    const ScriptedFault slowAnswer = ScriptedFault::delay(6000);
    service.faults().add("getCurrentRevision", slowAnswer);
    app.device.engine().executeSynchronization();
    ASSERT_TRUE(app.device.engine().isSyncProcess());
    constexpr int choices = int(SavedSelections::Choice::changeMoneyBuyCurrency) + 1;
    for (int choice = 0; choice < choices; ++choice)
        app.selections.setSelectedID(SavedSelections::Choice(choice), ids.card);
    app.shell.tabs().setSelectedIndex(app.shell.tabs().moreIndex());
    app.shell.tabs().viewControllerAt(app.shell.tabs().moreIndex())->findChild<QAction*>("logoutItem")->trigger();
    ASSERT_TRUE(waitUntil(
        [&] { return visibleAlertWith(Localized("Вы уверены что хотите сменить пользователя?")).has_value(); }));
    alerts.press(*visibleAlertWith(Localized("Вы уверены что хотите сменить пользователя?")), Localized("Да"));
    ASSERT_TRUE(
        waitUntil([&] { return visibleAlertWith(Localized("Wait while the synchronization will end")).has_value(); }));
    EXPECT_FALSE(app.onLoginScreen()) << "the logout waits for the run";

    ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));
    EXPECT_FALSE(visibleAlertWith(Localized("Wait while the synchronization will end")).has_value());
    EXPECT_EQ(app.login().textLogin()->text(), annaEmail);
    EXPECT_TRUE(app.login().textPassword()->text().isEmpty());
    EXPECT_TRUE(currentUserIdentString().isEmpty());
    EXPECT_TRUE(UserDefaults::standard().value("userOut").toBool());
    for (int choice = 0; choice < choices; ++choice)
        EXPECT_EQ(app.selections.selectedID(SavedSelections::Choice(choice)), 0)
            << "the logout forgets choice " << choice;

    // "OK" on the notice gives the logout up: the end of the run leaves the user logged in.
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    service.faults().add("getCurrentRevision", slowAnswer);
    app.device.engine().executeSynchronization();
    app.shell.actions().alertIsSyncProcess();
    ASSERT_TRUE(
        waitUntil([&] { return visibleAlertWith(Localized("Wait while the synchronization will end")).has_value(); }));
    alerts.press(*visibleAlertWith(Localized("Wait while the synchronization will end")), Localized("OK"));
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    spinEventLoop(300);
    EXPECT_FALSE(app.onLoginScreen());

    // Called directly during a run, the logout retries until the run has ended.
    service.faults().add("getCurrentRevision", slowAnswer);
    app.device.engine().executeSynchronization();
    app.shell.actions().doLogout();
    EXPECT_FALSE(app.onLoginScreen());
    ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));
    EXPECT_FALSE(app.device.engine().isSyncProcess());
}

// Files under `root` whose bytes hold `secret` (as UTF-8 or UTF-16).
QStringList filesHolding(const QString& root, const QString& secret)
{
    QStringList found;
    const QByteArray utf8 = secret.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (bytes.contains(utf8) || bytes.contains(utf16))
                found << file.fileName();
        }
    }
    return found;
}

TEST_F(ShellScreensTest, TheKeyringAloneHoldsThePasswordAndGivesTheAutomaticLogin)
{
    const QString kira = QStringLiteral("kira@example.org");
    const QString secret = QStringLiteral("Pw-only-in-keyring-4711");
    service.createAccount(kira, secret, QStringLiteral("Kira"));
    ShellDevice app;
    app.logIn(kira, secret);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    EXPECT_EQ(keychain.read(Keychain::serviceName, kira), secret);
    for (const QString& root :
         {qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_DATA_HOME"), app.device.directory()})
        EXPECT_EQ(filesHolding(root, secret), QStringList()) << root.toStdString();

    // A login screen made now (the next start) logs the last user in from the keyring.
    struct Attempt {
        const char* why;
        std::function<void()> before;
        bool automatic;
    } attempts[] = {
        {"remembered", [] {}, true},
        {"after a logout", [] { UserDefaults::standard().setValue("userOut", true); }, false},
        {"without the password in the keyring",
         [&] {
             UserDefaults::standard().removeObjectForKey("userOut");
             keychain.remove(Keychain::serviceName, kira);
         },
         false},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.why);
        attempt.before();
        int fixed = 0;
        LoginViewController screen(app.device.engine(), [&] { ++fixed; });
        screen.show();
        spinEventLoop(50);
        EXPECT_EQ(screen.textLogin()->text(), kira);
        EXPECT_EQ(fixed, attempt.automatic ? 1 : 0);
        if (!attempt.automatic) {
            EXPECT_TRUE(screen.textPassword()->text().isEmpty());
        }
    }
}

TEST_F(ShellScreensTest, ALoginClearsAFailureKeptFromAnEarlierAttempt)
{
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    // What a run that failed later left; the user comes back through the login screen, where a
    // user known here with a family is let in without a request.
    app.device.engine().userStateSetValueForKey("errorText", Localized("Synchronization failed"));
    UserDefaults::standard().setValue("userOut", true);
    int fixed = 0;
    LoginViewController screen(app.device.engine(), [&] { ++fixed; });
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QTest::keyClicks(screen.textPassword(), password);
    auto* enter = screen.findChild<QPushButton*>("enterButton");
    QTest::mouseClick(enter, Qt::LeftButton, {}, enter->rect().center());
    ASSERT_TRUE(waitUntil([&] { return fixed == 1; }));
    EXPECT_TRUE(app.device.engine().userErrorText().isEmpty());
}

// A place another member deleted is no longer the SMS default the service is sent: the next run
// checks the settings against the application's store.
TEST_F(ShellScreensTest, AnSmsPlaceDeletedElsewhereIsReplacedAfterTheRun)
{
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen(); }));
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    SmsSynchronizationSettings& sms = SmsSynchronizationSettings::shared();
    sms.setEnabled(true);
    sms.setPlace(ids.cash);
    sms.setPlaceTo(ids.card);
    sms.persistSettings();

    ASSERT_TRUE(service.withData([&](StandinData& data) { return data.removeObject(ids.cash); }));
    app.shell.tabs().setSelectedIndex(3);
    QTest::mouseClick(app.shell.syncScreen().syncButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app.device.engine().isSyncProcess(); }));
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    EXPECT_TRUE(waitUntil([&] { return sms.place() == ids.card; })) << "the place left is the default now";
    EXPECT_EQ(sms.placeTo(), SmsSynchronizationSettings::unset);
    EXPECT_FALSE(sms.remoteSynchronizationEnabled()) << "no SMS text goes out naming the deleted place";
    sms.setEnabled(false);
    sms.persistSettings();
}

// A bank's text copied in another program just before the person came back may reach the
// clipboard only after the window became active (on X its owner announces it a moment later): it
// is taken when it comes, and once, however often it is announced; a text copied while the
// application is away waits for its return.
TEST_F(ShellScreensTest, ACopiedTextThatReachesTheClipboardAfterTheReturnIsTakenOnce)
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.clear();
    const auto clearClipboard = qScopeGuard([&clipboard] { clipboard.clear(); });
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    UserStateDictionary::update(app.device.engine().userIdentString(),
                                [](QVariantMap& state) { state.remove(QStringLiteral("latestSmsText")); });
    SmsSynchronizationSettings& sms = SmsSynchronizationSettings::shared();
    sms.setEnabled(true);
    const auto smsOff = qScopeGuard([&sms] { sms.setEnabled(false); });
    // The engine's queue takes the texts in the order they were handed over.
    const auto taken = [&] {
        return app.device.onStore([](CoreDataManage& store) {
            QStringList texts;
            for (const SmsHistory& item : store.getEntities<SmsHistory>().value().value_or(std::vector<SmsHistory>{}))
                texts << item.smsText;
            return texts;
        });
    };
    LedgerwickAppDelegate& delegate = app.shell.appDelegate();
    const QString first = QStringLiteral("Покупка 345.00 RUB Карта");
    const QString second = QStringLiteral("Покупка 12.00 RUB Карта");

    delegate.applicationWillResignActive();
    delegate.applicationDidBecomeActive(); // the clipboard is still empty
    clipboard.setText(first);
    EXPECT_EQ(taken(), QStringList{first});
    clipboard.setText(first); // announced again, and read at the next return too
    delegate.applicationWillResignActive();
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(taken(), QStringList{first});

    delegate.applicationWillResignActive();
    clipboard.setText(second);
    EXPECT_EQ(taken(), QStringList{first}) << "nothing is read while the application is away";
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(taken(), (QStringList{first, second}));
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
}

TEST_F(ShellScreensTest, TheSmsIntroductionComesAfterTheFirstLoginAndNotAfterARestart)
{
    introductionDueFor(borisEmail);
    WhatsNewStorage(UserDefaults::standard()).reset();
    {
        ShellDevice app;
        app.keepsSmsIntroduction = true;
        app.logIn(borisEmail, password);
        ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen(); }));
        auto* introduction = qobject_cast<NewSmsFeatureScreen*>(app.shell.rootView().currentWidget());
        ASSERT_NE(introduction, nullptr);
        spinEventLoop(100);
        EXPECT_TRUE(service.log().entries("whatsNew").isEmpty()) << "the service's message waits for it";
        introduction->laterButton()->click();
        EXPECT_EQ(app.shell.rootView().currentWidget(), &app.shell.tabs());
        EXPECT_TRUE(waitUntil([&] { return service.log().entries("whatsNew").size() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    }
    resetCurrentUserState();
    ShellDevice restarted;
    if (restarted.onLoginScreen())
        restarted.logIn(borisEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !restarted.onLoginScreen(); }));
    EXPECT_EQ(restarted.shell.rootView().currentWidget(), &restarted.shell.tabs());
    EXPECT_EQ(restarted.shell.rootView().findChild<NewSmsFeatureScreen*>(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !restarted.device.engine().isSyncProcess(); }));
}

TEST_F(ShellScreensTest, ALinkWaitsForTheLoginAndALaterStartHandsItsLinkOver)
{
    ShellDevice app;
    AppURLParser& links = AppURLParser::sharedParser();
    links.clearAppearanceFlags(); // as in a process whose main screen has not appeared yet
    QLineEdit* amount = app.shell.tabs().financeController()->findChild<QLineEdit*>("amountField");
    links.parseURL("penniweave://localhost/open?amount=3");
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    EXPECT_EQ(amount->text(), "3") << "the link waited for the main screen";

    // The running application listens; a second program started with a link hands it over and ends.
    LaterStart later;
    ASSERT_TRUE(later.listening());
    app.shell.tabs().setSelectedIndex(1);
    ASSERT_TRUE(later.handOver("penniweave://localhost/open?amount=12,5"));
    ASSERT_TRUE(waitUntil([&] { return amount->text() == "12,5"; }));
    EXPECT_EQ(app.shell.tabs().selectedIndex(), 0) << "the operation screen is brought forward";
}

// The program started by glancepad's link while nothing runs: the remembered login lets the person
// in, and the expense form shows the amount and asks for its category, as a running application
// does; the category chosen and Save make it an expense.
TEST_P(ShellInBothLayouts, AStartByTheWidgetsLinkAsksForTheCategoryAsARunningApplicationDoes)
{
    ScratchDir store;
    {
        ShellDevice earlier(GetParam(), annaEmail, password, store.path());
        earlier.logIn(annaEmail, password);
        ASSERT_TRUE(waitUntil([&] { return !earlier.onLoginScreen() && !earlier.device.engine().isSyncProcess(); }));
    }
    resetCurrentUserState();
    AppURLParser& links = AppURLParser::sharedParser();
    links.clearAppearanceFlags(); // a new process: no main screen has appeared
    links.parseURL("penniweave://localhost/open?amount=12,5"); // the link the program was started with
    ShellDevice app(GetParam(), annaEmail, password, store.path());
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen(); })) << "the remembered password lets Anna in";
    FinanceViewController* finance = GetParam() == ScreenPresenter::Idiom::phone
        ? app.shell.tabs().financeController()
        : app.shell.split().financeController();
    auto* amount = finance->findChild<QLineEdit*>("amountField");
    ASSERT_TRUE(waitUntil([&] { return amount->text() == "12,5"; }))
        << "the form shows " << amount->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    const std::size_t records = app.device.records().size();
    ASSERT_NO_FATAL_FAILURE(chooseCategoryAndSave(*finance));
    EXPECT_TRUE(waitUntil([&] { return app.device.records().size() == records + 1; })) << "the expense is saved";
}

// With a passcode set, the click that brings the covered window back lands where the phone's More
// shows "Удалить аккаунт": the window comes back and the deletion page does not open.
TEST_F(ShellScreensTest, TheClickThatBringsTheLockedWindowBackOpensNothing)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(
        waitUntil([&] { return app.shell.rootView().isMainScreenRoot() && !app.device.engine().isSyncProcess(); }));
    PassCodeStore::store(QStringLiteral("1357"));
    AppSettingsScanner::sharedAppSettings().setIsPassCode(true);
    const auto noPassCode = qScopeGuard([] {
        PassCodeStore::remove();
        AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
    });
    QWidget& window = app.shell.rootView();
    LifecycleBridge lifecycle(app.shell.appDelegate(), &window);
    DesktopInput::bringToFront(window);
    lifecycle.moveTo(LifecycleBridge::State::active); // it may have been in front before the bridge came

    RootTabBarController& tabs = app.shell.tabs();
    tabs.setSelectedIndex(tabs.moreIndex());
    auto* more = qobject_cast<NavigationController*>(tabs.viewControllerAt(tabs.moreIndex()));
    ASSERT_NE(more, nullptr);
    QPushButton* target = more->topViewController()->findChild<QPushButton*>("deleteAccountEntry");
    const auto opened = [more] { return more->presentedViewController() != nullptr; };
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(waitUntil([&] { return target->isVisible(); }));

    // Another program's window in front: the application is no longer the active one.
    QWidget front;
    DesktopInput::putInFrontBeside(front, window);
    lifecycle.moveTo(LifecycleBridge::State::inactive);
    ASSERT_TRUE(app.shell.windowLock().isCovered());
    clock.advanceSeconds(5);
    DesktopInput::clickToBringBack(target, target->rect().center());
    ASSERT_TRUE(waitUntil(
        [&] { return lifecycle.state() == LifecycleBridge::State::active && !app.shell.windowLock().isCovered(); }));
    // The click's press and release come right after the activation; a moment longer is given.
    spinEventLoop(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    EXPECT_FALSE(opened()) << "the click that brought the window back opened what lay under the cover";
    EXPECT_TRUE(target->isVisible());
}

TEST_F(ShellScreensTest, ASetPasscodeLocksTheWindowAtStartAndAfterALongPause)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    PassCodeStore::store(QStringLiteral("1357"));
    AppSettingsScanner::sharedAppSettings().setIsPassCode(true);
    ShellDevice app;
    WindowLock& lock = app.shell.windowLock();
    ASSERT_TRUE(waitUntil([&] { return lock.isPassCodeViewShown(); }));
    EXPECT_TRUE(app.onLoginScreen()) << "asked over the login screen";
    const auto enter = [&lock] {
        for (int number = 1; number <= 4; ++number)
            QTest::keyClick(lock.passCode()->passCodeITextItem(number), "1357"[number - 1]);
    };
    enter();
    EXPECT_FALSE(lock.isPassCodeViewShown());

    LedgerwickAppDelegate& delegate = app.shell.appDelegate();
    delegate.applicationWillResignActive();
    EXPECT_TRUE(lock.isCovered()) << "the window is hidden while another program is in front";
    clock.advanceSeconds(14);
    delegate.applicationDidBecomeActive();
    EXPECT_FALSE(lock.isCovered());
    EXPECT_FALSE(lock.isPassCodeViewShown());

    delegate.applicationWillResignActive();
    clock.advanceSeconds(16);
    delegate.applicationDidBecomeActive();
    EXPECT_TRUE(lock.isPassCodeViewShown());
    enter();
    EXPECT_FALSE(lock.isPassCodeViewShown());

    PassCodeStore::remove();
    AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
}

} // namespace
