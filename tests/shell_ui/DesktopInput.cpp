#include "shell_ui/DesktopInput.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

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

void pressKey(Qt::Key key)
{
    if (!onDesktop()) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "a widget has the keys";
        QTest::keyClick(focused, key);
        return;
    }
    const char* name = key == Qt::Key_Return ? "Return" : key == Qt::Key_Escape ? "Escape" : "space";
    ASSERT_TRUE(key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_Space);
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(name)});
}

void closeByFrame(QWidget& window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (!onDesktop()) {
        // Spontaneous, as the window system's: sendEvent would make it the program's own.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(&window, &close);
        return;
    }
    // What a taskbar sends: the window manager closes the window as for its frame's button.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window.winId());
    request.type = atom->atom;
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = 2; // from a pager or taskbar, that is the person
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

} // namespace DesktopInput
