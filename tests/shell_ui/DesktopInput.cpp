#include "shell_ui/DesktopInput.h"

#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace DesktopInput {

void click(QWidget* target, const QPoint& position)
{
    ASSERT_NE(target, nullptr);
    QWidget* window = target->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QPoint inWindow = target->mapTo(window, position);
    const auto hit = [&] { return window->childAt(inWindow) ? window->childAt(inWindow) : window; };
    // A person waits for what covers the control (a screen on its way out) to go.
    ASSERT_TRUE(waitUntil([&] { return hit() == target || target->isAncestorOf(hit()); }, 5000))
        << "a click on " << target->objectName().toStdString() << " lands on " << hit()->metaObject()->className()
        << " " << hit()->objectName().toStdString();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    QCoreApplication::processEvents();
}

void bringToFront(QWidget& window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(window.winId())}), 0);
    else
        window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace DesktopInput
