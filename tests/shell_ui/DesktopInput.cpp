#include "shell_ui/DesktopInput.h"

#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool onDesktop()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

} // namespace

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
    if (onDesktop())
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())});
    else
        window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void pointerClick(QWidget* target, const QPoint& position)
{
    ASSERT_NE(target, nullptr);
    if (!onDesktop()) {
        QTest::mouseClick(target, Qt::LeftButton, {}, position);
        return;
    }
    // The window manager places a new window a moment after it is shown: click once it is on
    // the screen where the target says it is.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(target->window()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
    const QPoint at = target->mapToGlobal(position);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace DesktopInput
