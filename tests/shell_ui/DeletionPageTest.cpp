// The account-deletion page in its web view, in both layouts, against the stand-in: reached as a
// person reaches it (More's row on a phone, the account menu on a tablet), signed in by the two
// credential headers of its request, its button pressed with the mouse posts the page's form,
// which the service records; "Close" takes the page down. A redirect of the page to another
// origin is not followed, so the credentials never reach that origin; a request the network
// policy refuses sends nothing and the screen says why. If the web engine cannot run here, the
// test says so and fails. Where the engine would refuse to start (as root, its sandbox on) the
// page says so and the application goes on: tried in a process of its own, without the flag
// these tests are given, since the engine would end the process it starts in.
#include "platform/Localization.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/AccountDeletionRequest.h"
#include "shell/ui/DeleteAccountWebViewController.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/MenuController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/WebEngineSandbox.h"
#include "shell_ui/ShellFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// Set in the process of its own that opens the page with the engine's sandbox on.
const char* const sandboxOnChild = "LEDGERWICK_DELETION_PAGE_SANDBOX_ON";

using Idiom = ScreenPresenter::Idiom;

class DeletionPageTest : public ShellScreensTest, public testing::WithParamInterface<Idiom> {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        if (GetParam() == Idiom::tablet)
            becomeTablet();
    }

    static void press(QWidget* control, QPoint at = {})
    {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, at.isNull() ? control->rect().center() : at);
        QCoreApplication::processEvents();
    }

    void logIn(ShellDevice& app)
    {
        app.login().textLogin()->setText(annaEmail);
        app.login().textPassword()->setText(password);
        press(app.login().findChild<QPushButton*>("enterButton"));
        ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
    }

    // More's row on a phone, the account menu's on a tablet.
    void openPage(ShellDevice& app)
    {
        if (GetParam() == Idiom::phone) {
            RootTabBarController& tabs = app.shell.tabs();
            press(tabs.tabBar(), tabs.tabBar()->tabRect(tabs.moreIndex()).center());
            press(tabs.viewControllerAt(tabs.moreIndex())->findChild<QPushButton*>("deleteAccountEntry"));
        } else {
            HalfSplitController& split = app.shell.split();
            press(split.accountMenuButton());
            MenuController* menu = split.openMenu();
            ASSERT_NE(menu, nullptr);
            TableView* table = menu->tableView();
            press(table->viewport(), table->rectForRow({0, menu->rowNamed("deleteAccountEntry")}).center());
        }
        ASSERT_TRUE(waitUntil([&] { return (page_ = shownPage()) != nullptr; })) << "the page was shown";
        if (!page_->webView())
            return;
        QObject::connect(page_->webView()->page(), &QWebEnginePage::renderProcessTerminated, page_,
                         [this](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                             engineTrouble_ = QStringLiteral("its render process ended with %1").arg(code);
                         });
        QObject::connect(page_->webView(), &QWebEngineView::loadFinished, page_, [this] { loadEnded_ = true; });
    }

    static DeleteAccountWebViewController* shownPage()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (auto* page : top->findChildren<DeleteAccountWebViewController*>()) {
                if (page->isVisible())
                    return page;
            }
        }
        return nullptr;
    }

    // What a script run in the page answers, once it has.
    QVariant script(const QString& source)
    {
        QVariant answer;
        bool answered = false;
        page_->webView()->page()->runJavaScript(source, [&](const QVariant& result) {
            answer = result;
            answered = true;
        });
        EXPECT_TRUE(waitFor("the page to answer " + source.toStdString(), [&] { return answered; }));
        return answer;
    }

    // The text the page shows now (empty while it loads).
    QString pageText() { return script(QStringLiteral("document.body ? document.body.innerText : ''")).toString(); }

    // Waits for the page to show `text`; when the engine shows nothing, says why it could not.
    void waitForText(const QString& text)
    {
        const testing::AssertionResult shown =
            waitFor("the page to show \"" + text.toStdString() + "\"", [&] { return pageText().contains(text); });
        ASSERT_TRUE(shown)
            << "the web engine did not show \"" << text.toStdString() << "\" ("
            << (engineTrouble_.isEmpty() ? QStringLiteral("it showed: ") + pageText() : engineTrouble_).toStdString()
            << "); run as root it needs QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox";
    }

    // Where the page's element is, in the view's own coordinates, once the page has painted it:
    // a press before the paint would reach a page that does not show the element yet.
    QPoint centreOf(const char* id)
    {
        script(
            QStringLiteral("window.lwPainted = false;"
                           " requestAnimationFrame(() => requestAnimationFrame(() => { window.lwPainted = true; }));"));
        EXPECT_TRUE(waitFor("the page to paint", [&] { return script(QStringLiteral("window.lwPainted")).toBool(); }));
        const QVariantList xy =
            script(QStringLiteral("(function(){ var r = document.getElementById('%1').getBoundingClientRect();"
                                  " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                       .arg(QLatin1String(id)))
                .toList();
        return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint();
    }

    void close()
    {
        for (auto* button : page_->navigationController()->navigationBar()->findChildren<QToolButton*>()) {
            if (button->isVisible() && button->defaultAction() && button->defaultAction()->objectName() == "closeItem")
                return press(button);
        }
        FAIL() << "no Close button";
    }

    QPointer<DeleteAccountWebViewController> page_;
    QString engineTrouble_;
    bool loadEnded_ = false;
};

INSTANTIATE_TEST_SUITE_P(Layouts, DeletionPageTest, testing::Values(Idiom::phone, Idiom::tablet),
                         [](const auto& info) { return info.param == Idiom::phone ? "phone" : "tablet"; });

TEST_P(DeletionPageTest, ThePageSignedInByItsHeadersTakesItsButtonPress)
{
    ShellDevice app(GetParam());
    logIn(app);
    openPage(app);
    ASSERT_FALSE(HasFatalFailure());
    waitForText("Delete my account");
    ASSERT_FALSE(HasFatalFailure());
    const QList<LoggedRequest> asked = service.log().entries("deletePage");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().target, "/?module=v2_tamLedgPrivateDeleteMain");
    EXPECT_EQ(asked.front().headers.value("x-user-login"), annaEmail);
    EXPECT_EQ(asked.front().headers.value("x-user-password"), password);
    EXPECT_TRUE(asked.front().headers.value("user-agent").startsWith("ver. ")) << "the application's user agent";

    const QPoint button = centreOf("confirm");
    ASSERT_FALSE(button.isNull());
    press(page_->webView()->focusProxy(), button);
    ASSERT_TRUE(waitFor("the page's button to post its form",
                        [&] { return service.log().entries("deleteConfirm").size() == 1; }));
    EXPECT_TRUE(service.log().entries("deleteConfirm").front().body.contains("login=anna%40example.org"));
    waitForText("Account deleted");

    close();
    EXPECT_TRUE(waitUntil([&] { return shownPage() == nullptr; }));
}

TEST_P(DeletionPageTest, ARedirectToAnotherOriginIsNotFollowed)
{
    StandinService elsewhere;
    ASSERT_TRUE(elsewhere.start(0));
    service.faults().add("deletePage",
                         ScriptedFault::redirect(302, elsewhere.webHost() + "/?module=v2_tamLedgPrivateDeleteMain"));
    ShellDevice app(GetParam());
    logIn(app);
    openPage(app);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor("the page's request", [&] { return service.log().entries("deletePage").size() == 1; }));
    ASSERT_TRUE(waitFor("the page's load to end, its redirect refused", [&] { return loadEnded_; }));
    EXPECT_TRUE(elsewhere.log().entries("deletePage").isEmpty()) << "the credentials went to another origin";
    close();
}

TEST_P(DeletionPageTest, AsRootWithTheSandboxOnThePageSaysItCannotOpenAndTheApplicationGoesOn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the web engine refuses to start only for root";
    if (!qEnvironmentVariableIsSet(sandboxOnChild)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        environment.insert(QString::fromLatin1(sandboxOnChild), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
            std::string(".") + testing::UnitTest::GetInstance()->current_test_info()->name();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + QString::fromStdString(test)});
        ASSERT_TRUE(child.waitForFinished(180000)) << "the process that opens the page ended";
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    ASSERT_TRUE(WebEngineSandbox::refusesThisProcess());
    ShellDevice app(GetParam());
    logIn(app);
    openPage(app);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(page_->webView(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return page_->notice()->isVisible(); })) << "the page said why it is empty";
    EXPECT_EQ(page_->notice()->text(), Localized("DeleteAccountPageNeedsOrdinaryUser"));
    EXPECT_TRUE(service.log().entries("deletePage").isEmpty());
    close();
    EXPECT_TRUE(waitUntil([&] { return shownPage() == nullptr; })) << "Close took the page down";
    EXPECT_FALSE(app.onLoginScreen()) << "the main screen is still there";
}

TEST(WebEngineSandboxTest, RefusesOnlyRootWithTheSandboxOn)
{
    const auto environment = [](std::initializer_list<std::pair<const char*, const char*>> variables) {
        QProcessEnvironment made;
        for (const auto& [name, value] : variables)
            made.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        return made;
    };
    EXPECT_TRUE(WebEngineSandbox::refusesToStart(0, environment({})));
    EXPECT_TRUE(WebEngineSandbox::refusesToStart(0, environment({{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandboxes"}})));
    EXPECT_FALSE(WebEngineSandbox::refusesToStart(
        0, environment({{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu  --no-sandbox"}})));
    EXPECT_FALSE(WebEngineSandbox::refusesToStart(0, environment({{"QTWEBENGINE_DISABLE_SANDBOX", "1"}})));
    EXPECT_FALSE(WebEngineSandbox::refusesToStart(1000, environment({})));
}

TEST_F(ShellScreensTest, ADeletionPageRequestThePolicyRefusesSendsNothingAndSaysWhy)
{
    // Credentials that could start a header of their own are never sent.
    DeleteAccountWebViewController refused(
        AccountDeletionRequest::make(QUrl(service.webHost()), annaEmail, "pw\r\nx-admin: 1", "agent"));
    refused.show();
    ASSERT_TRUE(runPostedWork());
    EXPECT_TRUE(service.log().entries("deletePage").isEmpty());
    EXPECT_TRUE(refused.notice()->isVisible());
    EXPECT_EQ(refused.notice()->text(), Localized("DeleteAccountInsecureAddress"));
}

} // namespace
