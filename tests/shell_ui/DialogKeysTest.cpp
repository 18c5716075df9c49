// Alerts and sheets as a desktop's dialogs are used, on the tablet's shell against the stand-in,
// with the application's own alert windows: Enter presses an alert's default button, Escape and
// the window's close its declining one (or its only one), keys sent as the keyboard sends them;
// the service address typed into its dialog is taken with Enter and left with Escape. Closing the
// main window while the settings sheet is open ends the application as closing it does otherwise. They run
// offscreen and on a real desktop (shell_ui_dialogs_desktop), where the keys go through the X
// server to whatever window has the focus and a window gets the close request a window manager
// sends when its frame's close button is pressed.
#include "foundation/GlobalState.h"
#include "ledgerwick/MainWindow.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AlertWindow.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetAlertPresenter.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/MenuController.h"
#include "shell/ui/SettingsViewController.h"
#include "shell_ui/DesktopInput.h"
#include "shell_ui/ShellFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

namespace {

class DialogKeysTest : public ShellScreensTest {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        becomeTablet();
        AlertPresenter::setShared(&windows);
    }

    void TearDown() override
    {
        AlertPresenter::setShared(&alerts);
        ShellScreensTest::TearDown();
    }

    static bool onDesktop() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // The alert window showing `message`, once it has the keys.
    static AlertWindow* alertWithKeys(const QString& message)
    {
        AlertWindow* shown = nullptr;
        const bool found = waitUntil(
            [&] {
                shown = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    auto* alert = qobject_cast<AlertWindow*>(top);
                    if (alert && alert->isVisible() && alert->messageText() == message)
                        shown = alert;
                }
                return shown && shown->isActiveWindow();
            },
            30000);
        EXPECT_TRUE(found) << "an alert saying \"" << message.toStdString() << "\" came and took the keys ("
                           << (shown ? "shown, not active" : "not shown") << ")";
        return found ? shown : nullptr;
    }

    static void waitGone(const QPointer<AlertWindow>& alert, const char* how)
    {
        EXPECT_TRUE(waitUntil([&] { return !alert || !alert->isVisible(); }, 30000)) << how << " closed the alert";
    }

    static void press(QWidget* control, QPoint at = {})
    {
        DesktopInput::click(control, at.isNull() ? control->rect().center() : at);
    }

    static void chooseFromMenu(HalfSplitController& split, QPushButton* button, const char* entry)
    {
        press(button);
        MenuController* menu = split.openMenu();
        ASSERT_NE(menu, nullptr) << "the menu opened";
        TableView* table = menu->tableView();
        press(table->viewport(), table->rectForRow({0, menu->rowNamed(QString::fromLatin1(entry))}).center());
    }

    void logIn(ShellDevice& app)
    {
        DesktopInput::bringToFront(app.shell.rootView());
        app.logIn(annaEmail, password);
        ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }, 60000))
            << "the login ended on the main screen";
        // The introduction of SMS import comes over the main screen and is put away (ShellDevice).
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 30000))
            << "the sheets after the login went";
    }

    SettingsViewController* openSettings(ShellDevice& app)
    {
        HalfSplitController& split = app.shell.split();
        chooseFromMenu(split, split.mainMenuButton(), "settingsEntry");
        SettingsViewController* settings = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                settings = split.popoverCentr() ? split.popoverCentr()->findChild<SettingsViewController*>() : nullptr;
                return settings && settings->isVisible();
            },
            30000))
            << "the settings sheet opened";
        return settings;
    }

    WidgetAlertPresenter windows;
};

TEST_F(DialogKeysTest, TheWrongPasswordAlertTakesEnterEscapeAndTheWindowsClose)
{
    ShellDevice app(ScreenPresenter::Idiom::tablet);
    DesktopInput::bringToFront(app.shell.rootView());
    const QString refused = Localized("InvalidLoginPassword");
    const struct {
        const char* how;
        std::function<void(AlertWindow&)> close;
    } ways[] = {{"Enter", [](AlertWindow&) { DesktopInput::pressKey(Qt::Key_Return); }},
                {"Escape", [](AlertWindow&) { DesktopInput::pressKey(Qt::Key_Escape); }},
                {"the window's close", [](AlertWindow& alert) { DesktopInput::closeByFrame(alert); }}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        app.logIn(annaEmail, "wrong");
        const QPointer<AlertWindow> alert = alertWithKeys(refused);
        ASSERT_FALSE(alert.isNull());
        way.close(*alert);
        waitGone(alert, way.how);
        EXPECT_TRUE(app.onLoginScreen());
        ASSERT_TRUE(waitUntil([&] { return !app.device.engine().isSyncProcess(); }));
    }
}

// The logout question's "Cancel" declines: Escape and the window's close keep the user in;
// Enter presses "Да".
TEST_F(DialogKeysTest, TheLogoutQuestionDeclinesWithEscapeAndAgreesWithEnter)
{
    ShellDevice app(ScreenPresenter::Idiom::tablet);
    logIn(app);
    HalfSplitController& split = app.shell.split();
    const QString question = Localized("Вы уверены что хотите сменить пользователя?");
    const struct {
        const char* how;
        std::function<void(AlertWindow&)> answer;
        bool loggedOut;
    } ways[] = {{"Escape", [](AlertWindow&) { DesktopInput::pressKey(Qt::Key_Escape); }, false},
                {"the window's close", [](AlertWindow& alert) { DesktopInput::closeByFrame(alert); }, false},
                {"Enter", [](AlertWindow&) { DesktopInput::pressKey(Qt::Key_Return); }, true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        chooseFromMenu(split, split.accountMenuButton(), "logoutEntry");
        const QPointer<AlertWindow> alert = alertWithKeys(question);
        ASSERT_FALSE(alert.isNull());
        way.answer(*alert);
        waitGone(alert, way.how);
        EXPECT_EQ(waitUntil([&] { return app.onLoginScreen(); }, way.loggedOut ? 30000 : 500), way.loggedOut);
    }
}

// Only Enter stores the address typed into its dialog; Escape and the window's close leave the
// address as it was.
TEST_F(DialogKeysTest, TheServiceAddressTypedIntoItsDialogIsTakenWithEnterAndLeftWithEscape)
{
    const QVariantMap before = UserDefaults::standard().dictionaryForKey("Settings");
    const auto restore = qScopeGuard([&] {
        UserDefaults::standard().setValue("Settings", before);
        setServerAddress(service.serviceUrl());
    });
    ShellDevice app(ScreenPresenter::Idiom::tablet);
    logIn(app);
    SettingsViewController* settings = openSettings(app);
    ASSERT_NE(settings, nullptr);
    using S = SettingsViewController;
    TableView* table = settings->tableView();
    const auto stored = [] {
        return UserDefaults::standard().dictionaryForKey("Settings").value("url_adress").toString();
    };
    const QString address = QStringLiteral("https://other.example:8443/soap/");
    const struct {
        const char* how;
        std::function<void(AlertWindow&)> answer;
        QString typed;
        QString stored;
    } ways[] = {
        {"Enter", [](AlertWindow&) { DesktopInput::pressKey(Qt::Key_Return); }, address, address},
        {"Escape", [](AlertWindow&) { DesktopInput::pressKey(Qt::Key_Escape); }, address + "x", address},
        {"the window's close", [](AlertWindow& alert) { DesktopInput::closeByFrame(alert); }, address + "y", address}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        press(table->viewport(), table->rectForRow({S::rememberSection, S::serverAddressRow}).center());
        const QPointer<AlertWindow> dialog = alertWithKeys(Localized("По умолчанию:") + QStringLiteral("\n ") +
                                                           AppSettingsScanner::defaultServerAddress());
        ASSERT_FALSE(dialog.isNull());
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); })) << "the address field has the keys";
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, way.typed);
        way.answer(*dialog);
        waitGone(dialog, way.how);
        EXPECT_EQ(stored(), way.stored);
    }
}

TEST_F(DialogKeysTest, ClosingTheWindowWithTheSettingsSheetOpenEndsTheApplication)
{
    if (!onDesktop())
        GTEST_SKIP() << "a window under a sheet hears the window manager's close only on a desktop";
    ShellDevice app(ScreenPresenter::Idiom::tablet);
    MainWindow window(false, UserDefaults::standard());
    window.setCentralWidget(&app.shell.rootView());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    logIn(app);
    ASSERT_NE(openSettings(app), nullptr);

    // Closed as without the sheet: the program's last window, which ends it (main() quits then).
    DesktopInput::closeByFrame(window);
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 30000)) << "the window closed";
    // The shell's screen goes with the shell, not with the window.
    window.takeCentralWidget();
}

} // namespace
