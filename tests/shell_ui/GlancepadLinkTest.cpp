// glancepad opens the application the way a person's click goes, on a real desktop with a window
// manager and no desktop environment: glancepad's own buttons, pressed with the pointer, hand
// their penniweave:// link to xdg-open (in its generic mode), which starts the program named by
// the desktop entry tools/run writes; that program hands the link to the running application,
// which shows the expense form with the amount, or a template's settings. When xdg-open cannot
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
#include "shell/ui/RootTabBarController.h"
#include "support/ScratchDir.h"
#include "widget/NumberPadKeys.h"
#include "widget/ui/LEAmountInputTextField.h"
#include "widget/ui/LEAmountInputView.h"
#include "widget/ui/LENumberPad.h"
#include "widget/ui/OperationsCollectionViewCell.h"
#include "widget/ui/OperationsView.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTest>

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

    ScratchDir glancepadConfig;
};

TEST_F(GlancepadLinkTest, ItsButtonsOpenTheApplicationThroughXdgOpen)
{
    ShellDevice app;
    app.logIn(annaEmail, password);
    ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }, 60000))
        << "the login and its first load did not end";
    registerEntries();

    // The running application, listening as main() makes it.
    SingleInstance instance(instanceKeyFor(qEnvironmentVariable("XDG_CONFIG_HOME")));
    ASSERT_EQ(instance.start({}), SingleInstance::Role::First);
    QStringList handed;
    QObject::connect(&instance, &SingleInstance::activationRequested, [&handed](const QString& url) {
        handed.append(url);
        AppURLParser::sharedParser().parseURL(url);
    });

    UserDefaults glancepadSettings(glancepadConfig.file(QStringLiteral("defaults.json")));
    GlancepadWindow widget(glancepadSettings);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget)) << "glancepad's window was not mapped";
    DesktopInput::bringToFront(widget);
    TodayViewController& screen = *widget.controller();
    ASSERT_TRUE(screen.mainView()->isVisible()) << "glancepad did not see the login";
    // Until `handed` holds `count` links or glancepad says the application did not open.
    const auto handedOrTold = [&](qsizetype count) {
        return waitUntil([&] { return handed.size() == count || screen.notOpenedReason()->isVisible(); }, 60000);
    };
    const auto told = [&screen] {
        return screen.notOpenedReason()->isVisible() ? screen.notOpenedReason()->text().toStdString()
                                                     : std::string("nothing");
    };

    // An amount on glancepad's pad, then "Open the application".
    for (const QChar key : QStringLiteral("12,5"))
        press(screen.amountInputView()->numberPad()->button(*NumberPadKeys::indexForKey(0, QString(key), {})));
    // The pointer's clicks reach the window through the X server, after the call returned.
    ASSERT_TRUE(waitUntil([&] { return screen.amountInputView()->textField()->text() == "12,5"; }))
        << "glancepad's pad typed " << screen.amountInputView()->textField()->text().toStdString();
    RootTabBarController& tabs = app.shell.tabs();
    tabs.setSelectedIndex(tabs.moreIndex()); // the person was elsewhere in the application
    press(screen.openAppButton());
    ASSERT_TRUE(handedOrTold(1) && handed.size() == 1) << "no link reached the application; glancepad says: " << told();
    EXPECT_EQ(handed.last(), "penniweave://localhost/open?amount=12,5");
    auto* amount = tabs.financeController()->findChild<QLineEdit*>("amountField");
    ASSERT_TRUE(waitUntil([&] { return amount->text() == "12,5"; }))
        << "the expense form shows " << amount->text().toStdString();
    EXPECT_EQ(tabs.selectedIndex(), 0) << "the expense form is in front";
    ASSERT_TRUE(waitUntil([&] { return screen.amountInputView()->textField()->text().isEmpty(); }))
        << "glancepad did not learn that the application opened";
    EXPECT_FALSE(screen.notOpenedReason()->isVisible());

    // A template button without a category, with no amount: that template's settings.
    press(screen.operationsView()->cell(2));
    ASSERT_TRUE(handedOrTold(2) && handed.size() == 2)
        << "the settings link did not reach the application; glancepad says: " << told();
    EXPECT_EQ(handed.last(), "penniweave://localhost/settings?fastOperationToOpen=2");
    auto* moreStack = qobject_cast<NavigationController*>(tabs.viewControllerAt(tabs.moreIndex()));
    ASSERT_NE(moreStack, nullptr);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<OperationsViewController*>(moreStack->topViewController()); }))
        << "the templates' settings did not open";
    EXPECT_EQ(qobject_cast<OperationsViewController*>(moreStack->topViewController())->selectedOperation(), 2);
    EXPECT_EQ(tabs.selectedIndex(), tabs.moreIndex());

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
    press(screen.amountInputView()->numberPad()->button(*NumberPadKeys::indexForKey(0, QStringLiteral("7"), {})));
    press(screen.openAppButton());
    const QString why = Localization::format(QStringLiteral("Программа, которая открывает ссылки %@, не запустилась"),
                                             {QStringLiteral("penniweave://")});
    ASSERT_TRUE(waitUntil([&] { return screen.notOpenedReason()->isVisible(); }, 60000))
        << "glancepad did not say why the application did not open";
    EXPECT_EQ(screen.notOpenedReason()->text(), why);
    EXPECT_EQ(screen.amountInputView()->textField()->text(), "7");
    EXPECT_EQ(handed.size(), 2);
}

} // namespace
