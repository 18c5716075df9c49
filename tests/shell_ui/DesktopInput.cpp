#include "shell_ui/DesktopInput.h"

#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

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

std::string nameOf(const QWidget& window)
{
    const QString name =
        window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className()) : window.objectName();
    return name.toStdString();
}

} // namespace

namespace DesktopInput {

testing::AssertionResult waitForExposed(const QWidget& widget)
{
    const QWidget* window = widget.window();
    return waitFor("the window " + nameOf(*window) + " mapped and exposed",
                   [&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

testing::AssertionResult waitForActive(const QWidget& widget)
{
    const QWidget* window = widget.window();
    return waitFor("the window " + nameOf(*window) + " mapped and active", [&] {
        return window->windowHandle() && window->windowHandle()->isExposed() && window->isActiveWindow();
    });
}

void click(QWidget* target, const QPoint& position)
{
    ASSERT_NE(target, nullptr);
    QWidget* window = target->window();
    ASSERT_TRUE(waitForExposed(*window));
    const QPoint inWindow = target->mapTo(window, position);
    const auto hit = [&] { return window->childAt(inWindow) ? window->childAt(inWindow) : window; };
    // A person waits for what covers the control (a screen on its way out) to go.
    ASSERT_TRUE(waitFor("a click on " + target->objectName().toStdString() + " to land on it",
                        [&] { return hit() == target || target->isAncestorOf(hit()); }))
        << "it lands on " << hit()->metaObject()->className() << " " << hit()->objectName().toStdString();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    QCoreApplication::processEvents();
}

void bringToFront(QWidget& window)
{
    ASSERT_TRUE(waitForExposed(window));
    if (onDesktop())
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())});
    else
        window.activateWindow();
    ASSERT_TRUE(waitForActive(window));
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
    ASSERT_TRUE(waitForActive(*target));
    const QPoint at = target->mapToGlobal(position);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace DesktopInput
