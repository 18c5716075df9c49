#include "shell_ui/DesktopInput.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>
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

// How long a request to the window manager is given before a person asks again.
constexpr int askAgainMs = 3000;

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
    // A window with a sheet over it hands the keys on to the sheet, as the window manager gives
    // them to a modal window on top: the window counts as in front then too.
    const QWidget* top = window.window();
    const auto inFront = [top] {
        return top->windowHandle() && top->windowHandle()->isExposed() && top->windowHandle()->isActive();
    };
    if (!onDesktop())
        window.activateWindow();
    // The window manager refuses a request it takes for focus stealing (the person busy in another
    // window a moment before, as it reads the request late on a loaded machine), and a refused
    // request is not answered: a person clicks the taskbar again, and so it is asked again.
    ASSERT_TRUE(waitFor("the window " + nameOf(*top) + " or its sheet mapped and active", [&] {
        if (inFront())
            return true;
        if (onDesktop())
            xdotool({QStringLiteral("windowactivate"), QString::number(window.winId())});
        return waitUntil(inFront, askAgainMs);
    }));
}

void pointerClick(QWidget* target, const QPoint& position)
{
    ASSERT_NE(target, nullptr);
    if (!onDesktop()) {
        QTest::mouseClick(target, Qt::LeftButton, {}, position);
        return;
    }
    // The window manager places a new window a moment after it is shown: click once it is on
    // the screen where the target says it is. It may also keep the window from the focus (a sheet
    // over a window that did not have the focus yet) and stack it below the one that has it: a
    // person brings it to the front first.
    ASSERT_TRUE(waitForExposed(*target));
    if (!target->isActiveWindow())
        bringToFront(*target->window());
    const QPoint at = target->mapToGlobal(position);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void putInFrontBeside(QWidget& front, const QWidget& window)
{
    if (!onDesktop()) { // no screen to share: it only takes the focus
        front.setGeometry(0, 0, 160, 120);
        front.show();
        ASSERT_TRUE(waitForExposed(front));
        front.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return front.isActiveWindow(); }))
            << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
            << " modal: " << (QApplication::activeModalWidget() ? "yes" : "no");
        return;
    }
    const QRect shown = window.window()->frameGeometry();
    front.setGeometry(shown.right() + 40, shown.top(), 160, 120);
    front.show();
    bringToFront(front);
    ASSERT_FALSE(front.frameGeometry().intersects(shown)) << "the window in front hides the one behind";
}

void clickToBringBack(QWidget* target, const QPoint& position)
{
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(waitForExposed(*target->window()));
    const QPoint at = target->mapToGlobal(position);
    if (!onDesktop()) {
        // The window that is there as the click is made takes it (one the cover hid is not).
        QWidget* clicked = QApplication::topLevelAt(at);
        ASSERT_NE(clicked, nullptr);
        clicked->activateWindow();
        QCoreApplication::processEvents(); // the activation, handed over before the click
        QTest::mouseClick(clicked->windowHandle(), Qt::LeftButton, {}, clicked->mapFromGlobal(at));
        return;
    }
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
    ASSERT_TRUE(waitForExposed(window));
    if (!onDesktop()) {
        // Spontaneous, as the window system's: sendEvent would make it the program's own.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(&window, &close);
        return;
    }
    // What the window manager sends the program when its frame's close button is pressed.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window.winId());
    request.type = atom("WM_PROTOCOLS");
    request.data.data32[0] = atom("WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, request.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

} // namespace DesktopInput
