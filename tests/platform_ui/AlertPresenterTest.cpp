// The widget alert presenter, driven as a user would: the test finds the alert among the
// application's windows, reads it, types into its fields and presses a button or a key. Nothing
// here runs a nested event loop, so present() returns while the alert is up.
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertWindow.h"
#include "platform/ui/WidgetAlertPresenter.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace {
// Returns the first visible AlertWindow among the application's windows, or null if there is none.
// An alert with a parent still appears here, because topLevelWidgets lists every widget that is a
// window.
AlertWindow* alertOnScreen()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<AlertWindow*>(top); alert && alert->isVisible())
            return alert;
    }
    return nullptr;
}

// What the window system sends for the window's close button: a spontaneous close event, which
// sendEvent would make the program's own.
void pressCloseButton(QWidget& window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(&window, &close);
}

// Each test gets a fresh presenter and a shown main window for alerts to attach to.
class Alerts : public testing::Test {
protected:
    Alerts()
    {
        mainWindow.resize(640, 480);
        mainWindow.show();
    }
    QWidget mainWindow;
    WidgetAlertPresenter presenter;
};
} // namespace

TEST_F(Alerts, UserReadsTypesAndPressesAButton)
{
    QStringList received;
    int okCalls = 0;
    AlertRequest request;
    request.title = "Вход";
    request.message = "Введите пароль";
    // Each field has a label, an initial text and a secure flag. The second field is a password
    // field that starts empty.
    request.textFields = {{"E-mail", "a@b.c", false}, {"Пароль", "", true}};
    // Cancel has no action. OK's action checks that the alert has already closed when it runs.
    request.buttons = {{"Отмена", nullptr}, {"OK", [&](const QStringList& texts) {
                                                 received = texts;
                                                 ++okCalls;
                                                 EXPECT_EQ(alertOnScreen(), nullptr)
                                                     << "the action runs after the alert closed";
                                             }}};
    // present does not block, so the alert can be looked up right after.
    presenter.present(request);

    AlertWindow* alert = alertOnScreen();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), &mainWindow) << "shown over the topmost window";
    EXPECT_EQ(alert->findChild<QLabel*>("alertTitle")->text(), "Вход");
    EXPECT_EQ(alert->findChild<QLabel*>("alertMessage")->text(), "Введите пароль");
    EXPECT_EQ(alert->buttonTitles(), (QStringList{"Отмена", "OK"}));
    const QList<QLineEdit*> fields = alert->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[1]->echoMode(), QLineEdit::Password);
    QTest::keyClicks(fields[1], "s3cret");

    // No button here is marked as declining, so both Escape and the window's close button must
    // leave the alert up.
    QTest::keyClick(alert, Qt::Key_Escape);
    pressCloseButton(*alert);
    EXPECT_EQ(alertOnScreen(), alert) << "without a declining button only a button closes an alert";

    // The action receives the field texts in order: the prefilled e-mail, then the typed password.
    ASSERT_TRUE(alert->pressButton("OK"));
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(received, (QStringList{"a@b.c", "s3cret"}));
}

// As a desktop's dialogs: Enter presses the default button (the first that does not decline, or
// the only one), Escape and the window's close button the declining one (or the only one).
TEST_F(Alerts, EnterEscapeAndTheCloseButtonPressTheButtonsADesktopDialogsWould)
{
    // SCOPED_TRACE prints the key as its number, so the order here is 0, 1, 2.
    enum Key { enter, escape, closeButton };
    const struct {
        const char* alert;
        std::vector<AlertButton> buttons;
        Key key;
        // An empty title means no button should be pressed.
        QString pressed; // none: the alert stays
    } cases[] = {
        {"one button", {{"OK", {}}}, enter, "OK"},
        {"one button", {{"OK", {}}}, escape, "OK"},
        {"one button", {{"OK", {}}}, closeButton, "OK"},
        {"a declining first", {{"Отмена", {}, true}, {"Да", {}}}, enter, "Да"},
        {"a declining first", {{"Отмена", {}, true}, {"Да", {}}}, escape, "Отмена"},
        {"a declining second", {{"Да", {}}, {"Нет", {}, true}}, closeButton, "Нет"},
        {"none declining", {{"Открыть", {}}, {"Удалить", {}}}, enter, "Открыть"},
        {"none declining", {{"Открыть", {}}, {"Удалить", {}}}, escape, QString()},
        {"none declining", {{"Открыть", {}}, {"Удалить", {}}}, closeButton, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alert) + ", key " + std::to_string(c.key));
        QString pressed;
        AlertRequest request;
        request.message = "?";
        // Each button is a copy that gets an action recording its own title, captured by value.
        // The declining flag from the table is kept.
        for (AlertButton button : c.buttons) {
            button.action = [&pressed, title = button.title](const QStringList&) { pressed = title; };
            request.buttons.push_back(button);
        }
        const auto id = presenter.present(request);
        AlertWindow* alert = presenter.window(id);
        ASSERT_NE(alert, nullptr);
        // Key events only reach the alert once it is the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
        if (c.key == closeButton) {
            pressCloseButton(*alert);
        } else {
            // The key goes to whichever widget holds the focus, or to the alert if none does.
            QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : alert;
            QTest::keyClick(focused, c.key == enter ? Qt::Key_Return : Qt::Key_Escape);
        }
        EXPECT_EQ(pressed, c.pressed);
        // A pressed button closes the alert, so window(id) goes null. When nothing was pressed,
        // the alert is still there.
        EXPECT_EQ(presenter.window(id) == nullptr, !c.pressed.isEmpty()) << "the alert closed with its button";
        // Closes whatever is still open so the next case starts with no alert. For an alert that
        // is already gone, this only completes.
        presenter.dismiss(id, {});
    }
}

TEST_F(Alerts, EnterInAFieldPressesTheDefaultButtonWithTheTypedText)
{
    QStringList received;
    AlertRequest request;
    request.textFields = {{"Адрес", "", false}};
    request.buttons = {{"OK", [&](const QStringList& texts) { received = texts; }}};
    presenter.present(request);
    AlertWindow* alert = alertOnScreen();
    ASSERT_NE(alert, nullptr);
    auto* field = alert->findChild<QLineEdit*>();
    QTest::keyClicks(field, "https://other.example/soap/");
    // Return inside the field presses the only button, passes the typed text, and closes the
    // alert.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(received, QStringList{"https://other.example/soap/"});
    EXPECT_EQ(alertOnScreen(), nullptr);
}

TEST_F(Alerts, AlertDoesNotKeepTheApplicationFromQuitting)
{
    // An alert with no buttons and the final flag set.
    presenter.present({"", "Подождите", {}, {}, {}, true});
    AlertWindow* alert = alertOnScreen();
    ASSERT_NE(alert, nullptr);
    // Not quitting on close, and accepting close() even with no button, keeps the alert from
    // holding the application open.
    EXPECT_FALSE(alert->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(alert->close()) << "what quitting asks of every window";
}

TEST_F(Alerts, ButtonWithoutActionJustCloses)
{
    // A button with a null action just closes the alert when pressed.
    presenter.present({"", "Нет сети", {{"OK", nullptr}}, {}, {}, false});
    ASSERT_NE(alertOnScreen(), nullptr);
    alertOnScreen()->pressButton("OK");
    EXPECT_EQ(alertOnScreen(), nullptr);
}

TEST_F(Alerts, WaitingAlertHasItsOwnWindowUpdatesAndDismissesLater)
{
    AlertRequest request;
    request.title = " ";
    request.message = " ";
    request.ownWindow = true;
    const auto id = presenter.present(request);
    AlertWindow* alert = presenter.window(id);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isWindow());
    EXPECT_EQ(alert->parentWidget(), nullptr);
    // An alert in its own window has no parent, stays on top and shows an animating activity
    // indicator.
    EXPECT_TRUE(alert->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(alert->findChild<ActivityIndicator*>()->isAnimating());

    presenter.update(id, "Синхронизация", "Загрузка");
    EXPECT_EQ(alert->titleText(), "Синхронизация");
    EXPECT_EQ(alert->messageText(), "Загрузка");

    bool gone = false;
    // The window is removed from the presenter at once, but the completion runs later from the
    // event loop.
    presenter.dismiss(id, [&] { gone = true; });
    EXPECT_FALSE(gone) << "the completion waits until the alert is gone";
    EXPECT_EQ(presenter.window(id), nullptr);
    EXPECT_TRUE(waitUntil([&] { return gone; }));

    bool unknown = false;
    // Dismissing an id that is no longer shown calls the completion synchronously.
    presenter.dismiss(id, [&] { unknown = true; });
    EXPECT_TRUE(unknown) << "an alert that is not shown completes at once";
    presenter.update(id, "ignored", "ignored"); // no crash on a gone alert
}

TEST_F(Alerts, AlertShownDuringAWaitOutlivesTheWait)
{
    // The wait alert is presented first and the error alert while it is still up.
    const auto wait = presenter.present({"Синхронизация", " ", {}, {}, {}, true});
    const auto error = presenter.present({"", "Ошибка", {{"OK", nullptr}}, {}, {}, false});
    ASSERT_NE(presenter.window(error), nullptr);
    EXPECT_EQ(presenter.window(error)->parentWidget(), &mainWindow) << "hosted by the screen, not by the wait alert";
    presenter.dismiss(wait, {});
    // Runs the pending deletes, so the wait alert is really destroyed before the error alert is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(presenter.window(error), nullptr);
    EXPECT_TRUE(presenter.window(error)->isVisible());
}

TEST_F(Alerts, PresentingScreensWindowHostsTheAlert)
{
    QWidget other;
    other.show();
    // The alert attaches to the window that holds the presenting screen, here other, not to the
    // child widget itself.
    QWidget* child = new QWidget(&other);
    AlertRequest request;
    request.message = "x";
    request.presentingScreen = child;
    const auto id = presenter.present(request);
    ASSERT_NE(presenter.window(id), nullptr);
    EXPECT_EQ(presenter.window(id)->parentWidget(), &other);
    presenter.dismiss(id, {});
}
