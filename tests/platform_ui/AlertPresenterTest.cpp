// The widget alert presenter, driven as a user would: the test finds the alert among the
// application's windows, reads it, types into its fields and presses a button. Nothing here runs
// a nested event loop, so present() returns while the alert is up.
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
AlertWindow* alertOnScreen()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<AlertWindow*>(top); alert && alert->isVisible())
            return alert;
    }
    return nullptr;
}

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
    request.textFields = {{"E-mail", "a@b.c", false}, {"Пароль", "", true}};
    request.buttons = {{"Отмена", nullptr}, {"OK", [&](const QStringList& texts) {
                                                 received = texts;
                                                 ++okCalls;
                                                 EXPECT_EQ(alertOnScreen(), nullptr)
                                                     << "the action runs after the alert closed";
                                             }}};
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

    QTest::keyClick(alert, Qt::Key_Escape);
    QCloseEvent closeButton; // what the window's close button sends
    QSpontaneKeyEvent::setSpontaneous(&closeButton);
    QApplication::sendEvent(alert, &closeButton);
    EXPECT_EQ(alertOnScreen(), alert) << "only a button closes an alert";

    ASSERT_TRUE(alert->pressButton("OK"));
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(received, (QStringList{"a@b.c", "s3cret"}));
}

TEST_F(Alerts, AlertDoesNotKeepTheApplicationFromQuitting)
{
    presenter.present({"", "Подождите", {}, {}, {}, true});
    AlertWindow* alert = alertOnScreen();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(alert->close()) << "what quitting asks of every window";
}

TEST_F(Alerts, ButtonWithoutActionJustCloses)
{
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
    EXPECT_TRUE(alert->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(alert->findChild<ActivityIndicator*>()->isAnimating());

    presenter.update(id, "Синхронизация", "Загрузка");
    EXPECT_EQ(alert->titleText(), "Синхронизация");
    EXPECT_EQ(alert->messageText(), "Загрузка");

    bool gone = false;
    presenter.dismiss(id, [&] { gone = true; });
    EXPECT_FALSE(gone) << "the completion waits until the alert is gone";
    EXPECT_EQ(presenter.window(id), nullptr);
    EXPECT_TRUE(waitUntil([&] { return gone; }));

    bool unknown = false;
    presenter.dismiss(id, [&] { unknown = true; });
    EXPECT_TRUE(unknown) << "an alert that is not shown completes at once";
    presenter.update(id, "ignored", "ignored"); // no crash on a gone alert
}

TEST_F(Alerts, AlertShownDuringAWaitOutlivesTheWait)
{
    const auto wait = presenter.present({"Синхронизация", " ", {}, {}, {}, true});
    const auto error = presenter.present({"", "Ошибка", {{"OK", nullptr}}, {}, {}, false});
    ASSERT_NE(presenter.window(error), nullptr);
    EXPECT_EQ(presenter.window(error)->parentWidget(), &mainWindow) << "hosted by the screen, not by the wait alert";
    presenter.dismiss(wait, {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(presenter.window(error), nullptr);
    EXPECT_TRUE(presenter.window(error)->isVisible());
}

TEST_F(Alerts, PresentingScreensWindowHostsTheAlert)
{
    QWidget other;
    other.show();
    QWidget* child = new QWidget(&other);
    AlertRequest request;
    request.message = "x";
    request.presentingScreen = child;
    const auto id = presenter.present(request);
    ASSERT_NE(presenter.window(id), nullptr);
    EXPECT_EQ(presenter.window(id)->parentWidget(), &other);
    presenter.dismiss(id, {});
}
