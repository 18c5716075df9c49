// The guard that drops the click bringing a covered window back, with mouse events handed to the
// window as the window system hands them over: the returning click goes, press and release, and
// the next click presses the control; a returning press whose release never reached the window
// (let go over another program's window) leaves the next click whole as well.
#include "platform/ui/ReturningClickGuard.h"
#include "support/EventLoop.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

TEST(ReturningClickGuard, OnlyTheReturningClickIsDropped)
{
    QWidget window;
    window.resize(300, 200);
    QPushButton button(QStringLiteral("Удалить"), &window);
    button.setGeometry(100, 80, 120, 40);
    int presses = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++presses; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ReturningClickGuard guard(window);
    QWindow* handle = window.windowHandle();
    const QPoint onButton = button.geometry().center();
    const QPoint elsewhere(10, 10);
    const auto momentPasses = [] { spinEventLoop(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval()); };

    enum class Returning { wholeClick, pressAlone };
    for (const Returning returning : {Returning::wholeClick, Returning::pressAlone}) {
        SCOPED_TRACE(returning == Returning::wholeClick ? "a whole click" : "a press alone");
        presses = 0;
        guard.arm();
        if (returning == Returning::wholeClick) {
            QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
        } else {
            QTest::mousePress(handle, Qt::LeftButton, {}, elsewhere);
        }
        momentPasses();
        EXPECT_EQ(presses, 0) << "the returning click pressed the button";
        EXPECT_FALSE(button.isDown());

        QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
        EXPECT_EQ(presses, 1) << "the next click pressed the button";
        QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
        EXPECT_EQ(presses, 2) << "and the one after it";
    }
}
