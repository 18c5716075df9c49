// The screens reached from the login screen and from More, headless against the stand-in:
// registration back to the login screen (the mailed password opens the account), the service's
// message over the main screen, answered by Return (and not once its user has logged out; again
// the next day once the passcode has opened the lock), the export, the comment mail (its lines
// as lines; kept when the system has no mail program) and the entries of More and About, each
// through its real controls.
#include "fakes/DesktopUrlRecorder.h"
#include "fakes/ManualClock.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/Localization.h"
#include "platform/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "shell/GlobalActions.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/PassCodeStore.h"
#include "shell/WhatsNewStorage.h"
#include "shell/ui/DescriptionViewController.h"
#include "shell/ui/ExportViewController.h"
#include "shell/ui/ExternalLinkBrowser.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RegisterViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/ToDevelopersViewController.h"
#include "shell/ui/WhatsNewViewController.h"
#include "shell/ui/WindowLock.h"
#include "shell_ui/ShellFixture.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "support/ScratchDir.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QUrlQuery>

namespace {

// Every test here starts with no remembered service message and with the crash reporter's array
// removed, so the report count checked in RefusalsAndFailuresKeepTheForm comes only from that
// test.
class MoreScreensTest : public ShellScreensTest {
protected:
    // The base setup runs first, so the settings and the service exist before the message storage
    // and the reports are touched.
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        // With nothing remembered, the first login of each test asks the service for its message
        // again.
        WhatsNewStorage(UserDefaults::standard()).reset();
        BWQuincyManager::sharedQuincyManager().removeArrayCrashReporter();
    }

    // Logs the fixture's account in and returns only once the login screen has gone and the
    // engine's sync has finished, so the screens opened next see synced data.
    static void logIn(ShellDevice& app)
    {
        app.logIn(annaEmail, password);
        ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    }

    // Selects the More tab first, then finds the MoreViewController inside that tab and returns
    // the navigation stack it sits in, so pushed screens can be read from it.
    static NavigationController& moreStack(ShellDevice& app)
    {
        RootTabBarController& tabs = app.shell.tabs();
        tabs.setSelectedIndex(tabs.moreIndex());
        return *tabs.viewControllerAt(tabs.moreIndex())->findChild<MoreViewController*>()->navigationController();
    }

    // The button is looked up on the stack's root screen, not its top, so a tap works only while
    // More itself is that root.
    static void tap(NavigationController& stack, const char* entry)
    {
        stack.viewControllers().front()->findChild<QPushButton*>(entry)->click();
    }

    // Returns null when the click did not push a RegisterViewController. Otherwise it ticks the
    // agreement box, so each test starts with it accepted.
    static RegisterViewController* openRegistration(ShellDevice& app)
    {
        // Clicked as a person does, which gives the button the keys.
        QTest::mouseClick(app.login().findChild<QPushButton*>("registerButton"), Qt::LeftButton);
        auto* form = qobject_cast<RegisterViewController*>(app.login().navigationController()->topViewController());
        if (form)
            form->findChild<QCheckBox*>("agreeBtn")->setChecked(true);
        return form;
    }
};

// A full registration: the form is filled and sent, then its success alert is answered, which
// brings back the login screen. The mailed password then logs the new account in, and a fresh
// login screen logs in by itself.
TEST_F(MoreScreensTest, ARegistrationReturnsTheEmailToTheLoginScreenWithoutThePassword)
{
    ShellDevice app;
    // Text typed here before the registration must be cleared once the form returns.
    app.login().textPassword()->setText("typed before");
    RegisterViewController* form = openRegistration(app);
    ASSERT_NE(form, nullptr);
    // The 988 letters and the 12 characters of "@example.org" give the address its length.
    const QString email = QString(988, QLatin1Char('n')) + "@example.org"; // 1,000 characters
    // Cyrillic letters, an ampersand, angle brackets and quotes must reach the service unchanged,
    // as the stored name is compared below.
    const QString name = QStringLiteral("Анна & <Co> \"Дом\"");
    form->mailText()->setText(email);
    form->nameText()->setText(name);
    // Choosing English is what puts "en" into the request's lang element, checked further down.
    form->findChild<QRadioButton*>("englishButton")->click();
    form->regEnterBtn()->click();

    const QString done = Localized("Регистрация успешно завершена. Пароль был выслан на указанный Вами e-mail.");
    ASSERT_TRUE(alertShown(Localized("Регистрация"), done));
    // Pressing OK on the success alert is what pops the form off the stack.
    alerts.press(*visibleAlertWith(done), "OK");
    ASSERT_TRUE(waitUntil([&] { return app.login().navigationController()->topViewController() == &app.login(); }));
    EXPECT_EQ(app.login().textLogin()->text(), email);
    EXPECT_TRUE(app.login().textPassword()->text().isEmpty());
    EXPECT_EQ(app.shell.rootView().window()->focusWidget(), app.login().textPassword())
        << "the keys wait in the password field";

    // Exactly one registration request reached the service.
    const QList<LoggedRequest> sent = service.log().entries("userRegister");
    ASSERT_EQ(sent.size(), 1);
    // The user is copied out inside withData; nullopt means the service holds no user with that
    // address.
    const std::optional<StandinUser> created = service.withData([&](StandinData& data) {
        const StandinUser* user = data.userByEmail(email);
        return user ? std::optional<StandinUser>(*user) : std::nullopt;
    });
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->name, name);
    EXPECT_TRUE(QString::fromUtf8(sent.front().body).contains("<lang xsi:type=\"xsd:string\">en</lang>"));

    // The password arrives by mail (the stand-in keeps the mail), and opens the new account.
    const QList<SentMail> mails = service.outbox().mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.front().address, email);
    // The password is typed key by key from the mail the service kept.
    QTest::keyClicks(app.login().textPassword(), mails.front().password);
    QTest::mouseClick(app.login().findChild<QPushButton*>("enterButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));

    // The password is remembered: the next start's login screen logs the new account in by itself.
    int loggedIn = 0;
    // A second login screen on the same engine; its callback counts how often it logs in on its
    // own.
    LoginViewController next(app.device.engine(), [&] { ++loggedIn; });
    next.show();
    EXPECT_EQ(next.textLogin()->text(), email);
    // Showing the screen alone logged in, and only once.
    EXPECT_EQ(loggedIn, 1);
}

// The rows run against one form in turn. Each row must raise its alert and keep the typed address
// and the form on top. Only some rows send a request.
TEST_F(MoreScreensTest, RefusalsAndFailuresKeepTheForm)
{
    struct Row {
        const char* name;
        QString email;
        QString person;
        std::optional<ScriptedFault> fault;
        QString title;
        QString message;
        bool requested;
        bool offline = false; // the system says the network is gone
    };
    const QString refusedTitle = Localized("Ошибка регистрации");
    // The first two rows are refused before any request. The third row's name is only spaces, yet
    // it passes the local check, and the service refuses the address. The offline row sends
    // nothing.
    const Row rows[] = {
        {"empty e-mail",
         "",
         "Name",
         {},
         Localized("Внимание!"),
         Localized("Поле e-mail не должно оставаться пустым."),
         false},
        {"empty name",
         "new@example.org",
         "",
         {},
         Localized("Внимание!"),
         Localized("Поле Имя не должно оставаться пустым."),
         false},
        {"not an address (-3)", "not-an-address", "   ", {}, refusedTitle, Localized("Не корректный e-mail"), true},
        {"refused (-2)", "new@example.org", "N", ScriptedFault::result("-2"), refusedTitle,
         Localized("В регистрации отказано."), true},
        {"the service out of reach",
         "new@example.org",
         "N",
         {},
         Localized("Ошибка!"),
         Localized("Сервер недоступен!"),
         false,
         true},
        {"an empty answer", "new@example.org", "N", ScriptedFault::of(ScriptedFault::Kind::EmptyResult), refusedTitle,
         Localized("Ошибка регистрации. Проверьте введенные данные."), true},
        {"a failed exchange", "new@example.org", "N", ScriptedFault::soapFault("500", "Internal"), refusedTitle,
         Localized("Во время регистрации возникли ошибки."), true},
    };
    // A single form serves every row, so each row also proves the form survived the previous
    // alert.
    ShellDevice app;
    RegisterViewController* form = openRegistration(app);
    ASSERT_NE(form, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Log and faults are cleared per row, so the request count and the scripted answer belong
        // to that row alone.
        service.log().clear();
        service.faults().clear();
        if (row.fault)
            service.faults().add("userRegister", *row.fault);
        // Only the offline row reports the network as gone; every other row resets it to online.
        Reachability::shared().apply(row.offline ? QNetworkInformation::Reachability::Disconnected
                                                 : QNetworkInformation::Reachability::Online);
        form->mailText()->setText(row.email);
        form->nameText()->setText(row.person);
        // Clicked at the button's centre with the mouse, as a person would.
        QTest::mouseClick(form->regEnterBtn(), Qt::LeftButton, {}, form->regEnterBtn()->rect().center());
        ASSERT_TRUE(alertShown(row.title, row.message));
        alerts.press(*visibleAlertWith(row.message), Localized("OK"));
        // Rows refused locally, and the offline row, leave the service's log empty.
        EXPECT_EQ(service.log().entries("userRegister").size(), row.requested ? 1 : 0);
        EXPECT_EQ(form->mailText()->text(), row.email);
        EXPECT_EQ(app.login().navigationController()->topViewController(), form);
    }
    // The network is left online, so the later checks and tests are not offline.
    Reachability::shared().apply(QNetworkInformation::Reachability::Online);
    // The failed exchange left two identical reports, the user unknown and the address as login.
    const QVariantList reports = BWQuincyManager::sharedQuincyManager().getArrayCrashReports();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.front(), reports.back());
    // No user is logged in during a registration, so the report's user id is the string "NULL".
    EXPECT_EQ(reports.front().toMap().value("UserID").toString(), "NULL");
    EXPECT_EQ(reports.front().toMap().value("Login").toString(), "new@example.org");
    // A status other than 2xx is a failed exchange (code 2).
    EXPECT_TRUE(reports.front().toMap().value("Subject").toString().startsWith("ERROR: 2 | "));
}

// Registering the fixture's own address draws the "already registered" refusal. Its Restore button
// opens the service's recovery page.
TEST_F(MoreScreensTest, AnAddressAlreadyRegisteredOffersTheRecoveryPage)
{
    ShellDevice app;
    RegisterViewController* form = openRegistration(app);
    ASSERT_NE(form, nullptr);
    form->mailText()->setText(annaEmail);
    form->nameText()->setText("Anna");
    form->regEnterBtn()->click();
    const QString taken = Localized("Такой e-mail уже зарегистрирован. Если Вы забыли свой пароль, воспользуйтесь "
                                    "системой восстановления пароля.");
    ASSERT_TRUE(alertShown(Localized("Ошибка регистрации"), taken));
    // The recorder takes the URLs the application would open, so it must exist before Restore is
    // pressed.
    DesktopUrlRecorder browser;
    alerts.press(*visibleAlertWith(taken), Localized("Восстановить"));
    ASSERT_EQ(browser.received.size(), 1u);
    // The recovery page is a query on the same service, reached on its port.
    EXPECT_EQ(browser.received.front().query(), "module=v2_forget");
    EXPECT_EQ(browser.received.front().port(), service.port());
    // The form still holds the address after the page opened.
    EXPECT_EQ(form->mailText()->text(), annaEmail);
}

// The service's message holds a paragraph, a script and a link. Only the text is shown, only the
// web link is passed on, and answering it stores its id. A logout then clears that memory.
TEST_F(MoreScreensTest, TheServicesMessageIsShownOverTheMainScreenWithoutItsScript)
{
    // The message is set before the device starts, so the first login's request returns it.
    service.withData([](StandinData& data) {
        data.setWhatsNew(QJsonObject{{"id", 3},
                                     {"title", "Новое"},
                                     {"text",
                                      "<p>Что нового</p><script>document.write('injected')</script>"
                                      "<a href=\"https://ledgerwick.example/news\">далее</a>"}});
    });
    ShellDevice app;
    logIn(app);
    // The message arrives as a sheet presented over the tab bar, once the answer has come.
    ASSERT_TRUE(waitUntil([&] { return app.shell.tabs().presentedViewController() != nullptr; }));
    auto* sheet = qobject_cast<NavigationController*>(app.shell.tabs().presentedViewController());
    ASSERT_NE(sheet, nullptr);
    auto* message = qobject_cast<WhatsNewViewController*>(sheet->topViewController());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title(), "Новое");
    const QString shown = message->page()->toPlainText();
    EXPECT_TRUE(shown.contains("Что нового"));
    // The script's output must not appear in the shown text.
    EXPECT_FALSE(shown.contains("injected"));

    DesktopUrlRecorder browser;
    emit message->page()->anchorClicked(QUrl("https://ledgerwick.example/news"));
    // A file URL from the page is not passed on; only the first click reaches the recorder.
    emit message->page()->anchorClicked(QUrl("file:///etc/passwd"));
    ASSERT_EQ(browser.received.size(), 1u);
    EXPECT_EQ(browser.received.front(), QUrl("https://ledgerwick.example/news"));

    // Return answers "OK" from where the keys are when the sheet comes.
    QWidget* keys = sheet->focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return app.shell.tabs().presentedViewController() == nullptr; }));
    // Answering the sheet stores the shown message's id, 3.
    EXPECT_EQ(WhatsNewStorage(UserDefaults::standard()).load()->id, 3);

    // A logout forgets it, so the next login asks again.
    moreStack(app).viewControllers().front()->rightBarButtons().front()->trigger();
    const QString question = Localized("Вы уверены что хотите сменить пользователя?");
    ASSERT_TRUE(waitUntil([&] { return visibleAlertWith(question).has_value(); }));
    // Answering Yes to the question logs out and returns to the login screen.
    alerts.press(*visibleAlertWith(question), Localized("Да"));
    ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));
    EXPECT_FALSE(WhatsNewStorage(UserDefaults::standard()).load().has_value());
}

// The message answer is delayed past a logout. Once it lands, no sheet may appear and nothing may
// be remembered.
TEST_F(MoreScreensTest, AMessageStillOnItsWayAtLogoutIsNeitherShownNorRemembered)
{
    service.withData([](StandinData& data) { data.setWhatsNew(QJsonObject{{"id", 4}, {"text", "<p>Поздно</p>"}}); });
    constexpr int answerDelayMs = 3000; // far longer than the logout takes
    service.faults().add("whatsNew", ScriptedFault::delay(answerDelayMs));
    ShellDevice app;
    logIn(app);
    // The request must already be on its way before the logout, or the test would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return service.log().entries("whatsNew").size() == 1; }));
    // Called directly, so no confirmation alert is involved.
    app.shell.actions().doLogout();
    ASSERT_TRUE(waitUntil([&] { return app.onLoginScreen(); }));

    spinEventLoop(answerDelayMs + 1500); // past the answer and the pause before a sheet
    EXPECT_EQ(app.shell.tabs().presentedViewController(), nullptr);
    EXPECT_FALSE(WhatsNewStorage(UserDefaults::standard()).load().has_value()) << "the next login asks again";
}

// After a day in the background with the passcode on, the lock shows first. The service is not
// asked while it stays. Entering the code opens the lock, asks the service again and shows the new
// message.
TEST_F(MoreScreensTest, TheNextDaysMessageComesOnceThePasscodeOpensTheLockAfterTheBackground)
{
    // A manual clock at a fixed morning; the 24-hour step below makes it the next day.
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ShellDevice app;
    logIn(app);
    ASSERT_TRUE(waitUntil([] { return WhatsNewStorage(UserDefaults::standard()).load().has_value(); }))
        << "the login asked and got no message";
    // A new message with id 9 is set only after the first request, so only the second request can
    // return it.
    service.withData([](StandinData& data) { data.setWhatsNew(QJsonObject{{"id", 9}, {"text", "<p>Завтра</p>"}}); });
    // The passcode switched on as the settings screen leaves it, and off again afterwards.
    const auto passCodeSwitch = [](bool on) {
        QVariantMap stored = UserDefaults::standard().dictionaryForKey("Settings");
        stored.insert("isPassCode", on);
        UserDefaults::standard().setValue("Settings", stored);
        // The settings scanner rereads the stored dictionary, so the change takes effect now.
        AppSettingsScanner::sharedAppSettings().updateSettings();
    };
    // Its destructor removes the passcode and switches it off even when an assertion ends the test
    // early.
    const struct Unlocked {
        std::function<void(bool)> passCodeSwitch;
        ~Unlocked()
        {
            PassCodeStore::remove();
            passCodeSwitch(false);
        }
    } unlockedAfterwards{passCodeSwitch};
    PassCodeStore::store(QStringLiteral("1357"));
    passCodeSwitch(true);

    LedgerwickAppDelegate& delegate = app.shell.appDelegate();
    // The four lifecycle calls run in the order the platform sends them, with the day passing
    // while in the background.
    delegate.applicationWillResignActive();
    delegate.applicationDidEnterBackground();
    clock.advanceSeconds(24 * 3600);
    delegate.applicationWillEnterForeground();
    delegate.applicationDidBecomeActive();
    WindowLock& lock = app.shell.windowLock();
    ASSERT_TRUE(lock.isPassCodeViewShown());
    spinEventLoop(100);
    // After a short spin the request count is still the login's single one.
    EXPECT_EQ(service.log().entries("whatsNew").size(), 1) << "nothing is asked while the passcode is";

    // Field 1 gets '1', field 2 '3', field 3 '5' and field 4 '7'; number - 1 indexes the code's
    // characters 0 to 3.
    for (int number = 1; number <= 4; ++number)
        QTest::keyClick(lock.passCode()->passCodeITextItem(number), "1357"[number - 1]);
    // The lock closes as soon as the fourth digit completes the stored code.
    EXPECT_FALSE(lock.isPassCodeViewShown());
    ASSERT_TRUE(waitUntil([&] { return app.shell.tabs().presentedViewController() != nullptr; }));
    auto* sheet = qobject_cast<NavigationController*>(app.shell.tabs().presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(qobject_cast<WhatsNewViewController*>(sheet->topViewController()), nullptr);
    // The second request is the one made after unlocking.
    EXPECT_EQ(service.log().entries("whatsNew").size(), 2);
}

// A CSV export from More reports its file and path on two lines. An export into a folder that
// cannot be made reports the error together with the path.
TEST_F(MoreScreensTest, TheExportTellsWhereTheFileWentAndWhyItFailed)
{
    ShellDevice app;
    logIn(app);
    NavigationController& more = moreStack(app);
    tap(more, MoreViewController::exportEntry);
    auto* screen = qobject_cast<ExportViewController*>(more.topViewController());
    ASSERT_NE(screen, nullptr);
    screen->csvButton()->click();
    EXPECT_FALSE(screen->csvButton()->isEnabled());
    // The button is disabled by then, so this click starts no second export.
    screen->csvButton()->click(); // a second tap while the first export runs starts nothing
    ASSERT_TRUE(waitUntil([&] { return screen->csvButton()->isEnabled(); }));
    // The label holds the message on its first line and the file's path on the second.
    const QStringList lines = screen->resultLabel()->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.front(),
              Localized("Теперь Вы можете сохранить файл экспорта себе на ПК. Для этого в приложении "
                        "iTunes (на ПК) зайдите в раздел File Sharing"));
    EXPECT_TRUE(lines.back().endsWith(".csv"));
    EXPECT_TRUE(QFile::exists(lines.back()));

    // A folder that cannot be made (its parent is a file) fails and says so; the button is back.
    ScratchDir dir;
    // An empty file named "blocker" means "blocker/exports" cannot be made as a folder.
    QFile blocker(dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A separate export screen, given the device's writer and the folder that cannot be made.
    ExportViewController failing(app.device.writer(), dir.file("blocker/exports"));
    failing.csvButton()->click();
    ASSERT_TRUE(waitUntil([&] { return failing.csvButton()->isEnabled(); }));
    EXPECT_TRUE(failing.resultLabel()->text().startsWith(
        Localized("Произошла ошибка при экспорте. Попробуйте повторить позже") + "\n"));
    // The error text names the failing path.
    EXPECT_TRUE(failing.resultLabel()->text().contains("blocker"));
}

// Each comment leaves as a mailto link to support. Its subject and body are decoded back from the
// query, and the text view empties after each send. When no mail program opens the link, an alert
// shows and the text stays.
TEST_F(MoreScreensTest, ACommentLeavesAsAMailLinkAndTheTextViewEmptiesOnlyOnceItLeft)
{
    ShellDevice app;
    logIn(app);
    NavigationController& more = moreStack(app);
    tap(more, MoreViewController::messageEntry);
    auto* screen = qobject_cast<ToDevelopersViewController*>(more.topViewController());
    ASSERT_NE(screen, nullptr);
    DesktopUrlRecorder mail;
    // Cyrillic text, &, =, +, a newline and markup-like text must each survive the query's
    // encoding.
    const char* const comments[] = {"Спасибо!", "a & b = c + d", "line one\nline two", "<b>&amp;</b>"};
    for (const char* comment : comments) {
        SCOPED_TRACE(comment);
        screen->msgText()->setPlainText(QString::fromUtf8(comment));
        screen->findChild<QPushButton*>("sendMsg")->click();
        ASSERT_FALSE(mail.received.empty());
        const QUrlQuery query(mail.received.back());
        // In a mailto URL the path is the recipient address.
        EXPECT_EQ(mail.received.back().path(), "support@ledgerwick.example");
        EXPECT_TRUE(
            query.queryItemValue("subject", QUrl::FullyDecoded).startsWith("Comment to developers, Ledgerwick"));
        EXPECT_TRUE(query.queryItemValue("body", QUrl::FullyDecoded)
                        .endsWith("\r\nMessage: \r\n" + QString::fromUtf8(comment).replace("\n", "\r\n")));
        EXPECT_TRUE(screen->msgText()->toPlainText().isEmpty());
    }
    const size_t sent = mail.received.size();
    screen->findChild<QPushButton*>("sendMsg")->click();
    // Sending an empty comment sends nothing.
    EXPECT_EQ(mail.received.size(), sent) << "an empty comment sends nothing";
    EXPECT_EQ(sent, std::size(comments));

    // Lines typed with Return reach the mail program as lines, as do the mail's own.
    QTest::keyClicks(screen->msgText(), "First line");
    // Return in the plain text editor inserts a line break, which must arrive as \r\n.
    QTest::keyClick(screen->msgText(), Qt::Key_Return);
    QTest::keyClicks(screen->msgText(), "second line");
    QTest::mouseClick(screen->findChild<QPushButton*>("sendMsg"), Qt::LeftButton);
    ASSERT_EQ(mail.received.size(), sent + 1);
    EXPECT_TRUE(QUrlQuery(mail.received.back())
                    .queryItemValue("body", QUrl::FullyDecoded)
                    .endsWith(" \r\nMessage: \r\nFirst line\r\nsecond line"));
    // The encoded link must not carry an HTML line break in place of the newline.
    EXPECT_FALSE(mail.received.back().toEncoded().contains("%3Cbr%3E")) << mail.received.back().toEncoded().constData();

    // A system without a mail program: the person is told, and the comment stays to try again.
    mail.opens = false;
    QTest::keyClicks(screen->msgText(), "Please add dark mode");
    QTest::mouseClick(screen->findChild<QPushButton*>("sendMsg"), Qt::LeftButton);
    ASSERT_TRUE(alertShown(
        Localized("Ссылка не открылась"),
        Localization::format("Система не нашла программу, которая открывает %@", {"support@ledgerwick.example"})));
    EXPECT_EQ(screen->msgText()->toPlainText(), "Please add dark mode");
    mail.opens = true;
    QTest::mouseClick(screen->findChild<QPushButton*>("sendMsg"), Qt::LeftButton);
    // Once the link opens, the kept text is cleared.
    EXPECT_TRUE(screen->msgText()->toPlainText().isEmpty());
}

// More shows three sections with seven entry buttons and one logout button. Each of five entries
// pushes its own screen, and About's title carries the application version.
TEST_F(MoreScreensTest, MoreListsItsEntriesAndEachOpensItsScreen)
{
    // The version set here shows up in About's title and is cleared at the end.
    QCoreApplication::setApplicationVersion("4.2");
    ShellDevice app;
    logIn(app);
    NavigationController& more = moreStack(app);
    auto* screen = qobject_cast<MoreViewController*>(more.viewControllers().front());
    ASSERT_NE(screen, nullptr);
    const QList<QStringList> expected{
        {Localized("ShoppingList"), Localized("SMS and receipts"), Localized("Экспорт данных")},
        {Localized("О программе"), Localized("MessageToDeveloper"), Localized("Delete account")},
        {Localized("Настройки")}};
    EXPECT_EQ(screen->sectionTitles(), expected);
    // The seven buttons are the three, three and one entries of the sections above.
    EXPECT_EQ(screen->findChildren<QPushButton*>().size(), 7);
    ASSERT_EQ(screen->rightBarButtons().size(), 1);
    EXPECT_EQ(screen->rightBarButtons().front()->text(), Localized("Выход"));

    // The null pointer only carries the expected type through decltype. Popping back to the root
    // lets each tap start from More itself.
    const auto opens = [&](const char* entry, auto* expectedType) {
        tap(more, entry);
        // A stack of exactly two means the tap pushed one screen and nothing more.
        const bool pushed = more.viewControllers().size() == 2 &&
            qobject_cast<decltype(expectedType)>(more.topViewController()) != nullptr;
        more.popToRootViewController();
        return pushed;
    };
    EXPECT_TRUE(opens(MoreViewController::shoppingListEntry, static_cast<PurchaseGroupeList*>(nullptr)));
    EXPECT_TRUE(opens(MoreViewController::smsEntry, static_cast<SmsHistoryViewController*>(nullptr)));
    EXPECT_TRUE(opens(MoreViewController::exportEntry, static_cast<ExportViewController*>(nullptr)));
    EXPECT_TRUE(opens(MoreViewController::messageEntry, static_cast<ToDevelopersViewController*>(nullptr)));
    EXPECT_TRUE(opens(MoreViewController::aboutEntry, static_cast<DescriptionViewController*>(nullptr)));

    tap(more, MoreViewController::aboutEntry);
    // The title is the localized "О программе" plus " v." and the version set above, 4.2.
    EXPECT_EQ(more.topViewController()->title(), Localized("О программе") + " v.4.2");
    QCoreApplication::setApplicationVersion(QString());
}

} // namespace
