// glancepad opens the application the way a person's click goes, on a real desktop with a window
// manager and no desktop environment: glancepad's own buttons, pressed with the pointer, hand
// their penniweave:// link to xdg-open (in its generic mode), which starts the program named by
// the desktop entry tools/run writes; that program hands the link to the running application,
// which shows the expense form with the amount, or a template's settings, and whose window takes
// the keys there once it is in front (Escape goes back from what the link opened). When xdg-open cannot
// start the program (an entry it misreads), glancepad says why. Runs only on a desktop of its
// own (tools/desktop-session).
#include "shell_ui/ShellFixture.h"

#include "shell_ui/DesktopInput.h"

#include "entry/sharedstore/WidgetUserDefaults.h"
#include "entry/ui/FinanceViewController.h"
#include "entry/ui/OperationsViewController.h"
#include "glancepad/GlancepadWindow.h"
#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppURLParser.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "support/ScratchDir.h"
#include "widget/NumberPadKeys.h"
#include "widget/ui/LEAmountInputTextField.h"
#include "widget/ui/LEAmountInputView.h"
#include "widget/ui/LENumberPad.h"
#include "widget/ui/OperationsCollectionViewCell.h"
#include "widget/ui/OperationsView.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <optional>

namespace {

class GlancepadLinkTest : public ShellScreensTest {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        // A window manager alone: nothing names a desktop environment to xdg-open.
        for (const char* variable :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
              "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "BROWSER"})
            qunsetenv(variable);
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on a desktop of its own (tools/desktop-session)";
        AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
        WidgetUserDefaults::followCurrentUser(); // as main() does: glancepad learns who is logged in
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // "," separates the cents
    }

    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        setLoggedUserIdReceiver({});
        ShellScreensTest::TearDown();
    }

    // The entries tools/run writes, for this build's programs and the test's service.
    void registerEntries()
    {
        QProcess registering;
        registering.setProcessChannelMode(QProcess::MergedChannels);
        registering.start(QStringLiteral(SOURCE_DIR "/tools/desktop-entries"),
                          {QStringLiteral(LEDGERWICK_BINARY), QStringLiteral(GLANCEPAD_BINARY), service.serviceUrl()});
        ASSERT_TRUE(registering.waitForFinished(60000)) << "tools/desktop-entries did not end";
        ASSERT_EQ(registering.exitCode(), 0) << registering.readAll().constData();
    }

    static QString entryPath()
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/ledgerwick.desktop");
    }

    // A person's click with the pointer on one of glancepad's controls (its window brought to the
    // front first, as a person's first click there would).
    static void press(QWidget* control)
    {
        if (!control->window()->isActiveWindow())
            DesktopInput::bringToFront(*control->window());
        DesktopInput::pointerClick(control, control->rect().center());
    }

    // The application logged in and listening as main() makes it, glancepad beside it.
    void startLinking(ShellDevice& app)
    {
        app.logIn(annaEmail, password);
        ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }, 60000))
            << "the login and its first load did not end";
        registerEntries();
        instance.emplace(instanceKeyFor(qEnvironmentVariable("XDG_CONFIG_HOME")));
        ASSERT_EQ(instance->start({}), SingleInstance::Role::First);
        QObject::connect(&*instance, &SingleInstance::activationRequested, [this](const QString& url) {
            handed.append(url);
            AppURLParser::sharedParser().parseURL(url);
        });
        widget.emplace(glancepadSettings);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*widget)) << "glancepad's window was not mapped";
        DesktopInput::bringToFront(*widget);
        ASSERT_TRUE(screen().mainView()->isVisible()) << "glancepad did not see the login";
    }

    TodayViewController& screen() { return *widget->controller(); }

    // An amount typed with the pointer on glancepad's pad.
    void typeOnPad(const QString& amount)
    {
        for (const QChar key : amount)
            press(screen().amountInputView()->numberPad()->button(*NumberPadKeys::indexForKey(0, QString(key), {})));
    }

    // Until `handed` holds `count` links or glancepad says the application did not open.
    bool handedOrTold(qsizetype count)
    {
        return waitUntil([&] { return handed.size() == count || screen().notOpenedReason()->isVisible(); }, 60000);
    }

    std::string told()
    {
        return screen().notOpenedReason()->isVisible() ? screen().notOpenedReason()->text().toStdString()
                                                       : std::string("nothing");
    }

    // Which control of the window holds the keys, for a failure's message.
    static std::string keysAt(const QWidget* window)
    {
        const QWidget* keys = window->focusWidget();
        return keys ? std::string(keys->metaObject()->className()) + " \"" + keys->objectName().toStdString() + "\""
                    : std::string("nothing");
    }

    ScratchDir glancepadConfig;
    UserDefaults glancepadSettings{glancepadConfig.file(QStringLiteral("defaults.json"))};
    std::optional<SingleInstance> instance;
    QStringList handed; // the links that reached the application
    std::optional<GlancepadWindow> widget;
};

TEST_F(GlancepadLinkTest, ItsButtonsOpenTheApplicationThroughXdgOpen)
{
    ShellDevice app;
    ASSERT_NO_FATAL_FAILURE(startLinking(app));

    // An amount on glancepad's pad, then "Open the application".
    typeOnPad(QStringLiteral("12,5"));
    // The pointer's clicks reach the window through the X server, after the call returned.
    ASSERT_TRUE(waitUntil([&] { return screen().amountInputView()->textField()->text() == "12,5"; }))
        << "glancepad's pad typed " << screen().amountInputView()->textField()->text().toStdString();
    RootTabBarController& tabs = app.shell.tabs();
    tabs.setSelectedIndex(tabs.moreIndex()); // the person was elsewhere in the application
    press(screen().openAppButton());
    ASSERT_TRUE(handedOrTold(1) && handed.size() == 1) << "no link reached the application; glancepad says: " << told();
    EXPECT_EQ(handed.last(), "penniweave://localhost/open?amount=12,5");
    auto* amount = tabs.financeController()->findChild<QLineEdit*>("amountField");
    ASSERT_TRUE(waitUntil([&] { return amount->text() == "12,5"; }))
        << "the expense form shows " << amount->text().toStdString();
    EXPECT_EQ(tabs.selectedIndex(), 0) << "the expense form is in front";
    ASSERT_TRUE(waitUntil([&] { return screen().amountInputView()->textField()->text().isEmpty(); }))
        << "glancepad did not learn that the application opened";
    EXPECT_FALSE(screen().notOpenedReason()->isVisible());
    // The window the link brings forward takes the keys: Escape goes back from the category picker.
    NavigationController* financeStack = tabs.financeController()->navigationController();
    ASSERT_EQ(financeStack->viewControllers().size(), 2) << "the category picker is pushed over the form";
    DesktopInput::bringToFront(*tabs.window());
    DesktopInput::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return financeStack->topViewController() == tabs.financeController(); }))
        << "Escape went to " << keysAt(tabs.window());

    // A template button without a category, with no amount: that template's settings.
    press(screen().operationsView()->cell(2));
    ASSERT_TRUE(handedOrTold(2) && handed.size() == 2)
        << "the settings link did not reach the application; glancepad says: " << told();
    EXPECT_EQ(handed.last(), "penniweave://localhost/settings?fastOperationToOpen=2");
    auto* moreStack = qobject_cast<NavigationController*>(tabs.viewControllerAt(tabs.moreIndex()));
    ASSERT_NE(moreStack, nullptr);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<OperationsViewController*>(moreStack->topViewController()); }))
        << "the templates' settings did not open";
    EXPECT_EQ(qobject_cast<OperationsViewController*>(moreStack->topViewController())->selectedOperation(), 2);
    EXPECT_EQ(tabs.selectedIndex(), tabs.moreIndex());
    DesktopInput::bringToFront(*tabs.window());
    DesktopInput::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<SettingsViewController*>(moreStack->topViewController()); }))
        << "Escape went to " << keysAt(tabs.window());

    // An entry xdg-open without a desktop environment misreads (its program in quotes, as an
    // older tools/run wrote it): glancepad says the program did not start, and keeps the amount.
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray written = entry.readAll();
    entry.close();
    QByteArray misread = written;
    misread.replace("Exec=" LEDGERWICK_BINARY, "Exec=\"" LEDGERWICK_BINARY "\"");
    ASSERT_NE(misread, written);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(misread);
    entry.close();
    typeOnPad(QStringLiteral("7"));
    press(screen().openAppButton());
    const QString why = Localization::format(QStringLiteral("Программа, которая открывает ссылки %@, не запустилась"),
                                             {QStringLiteral("penniweave://")});
    ASSERT_TRUE(waitUntil([&] { return screen().notOpenedReason()->isVisible(); }, 60000))
        << "glancepad did not say why the application did not open";
    EXPECT_EQ(screen().notOpenedReason()->text(), why);
    EXPECT_EQ(screen().amountInputView()->textField()->text(), "7");
    EXPECT_EQ(handed.size(), 2);
}

// On the tablet the category picker the amount opens is a popover over the form: the window the
// link brings forward hands it the keys, and Escape closes it.
TEST_F(GlancepadLinkTest, OnTheTabletThePickerTheAmountOpensTakesTheKeys)
{
    ShellDevice app(ScreenPresenter::Idiom::tablet);
    ASSERT_NO_FATAL_FAILURE(startLinking(app));
    typeOnPad(QStringLiteral("3"));
    ASSERT_TRUE(waitUntil([&] { return screen().amountInputView()->textField()->text() == "3"; }));
    press(screen().openAppButton());
    ASSERT_TRUE(handedOrTold(1) && handed.size() == 1) << "no link reached the application; glancepad says: " << told();
    FinanceViewController* finance = app.shell.split().financeController();
    ASSERT_TRUE(waitUntil([&] {
        return finance->presentedViewController() && finance->presentedViewController()->isVisible();
    })) << "the category picker did not open";
    const QPointer<ViewController> picker = finance->presentedViewController();
    DesktopInput::bringToFront(*finance->window());
    DesktopInput::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !picker || !picker->isVisible(); }))
        << "Escape went to " << keysAt(QApplication::activeWindow() ? QApplication::activeWindow() : finance->window());
}

} // namespace
