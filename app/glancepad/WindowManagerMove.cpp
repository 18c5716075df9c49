#include "WindowManagerMove.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// _NET_WM_MOVERESIZE's direction for a move, and its source for an ordinary application.
constexpr std::uint32_t moveDirection = 8;
constexpr std::uint32_t applicationSource = 1;

template <class Reply> using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

// The place in the X server's pixels: Qt's scaling leaves a screen's origin where it is and
// scales what lies from it.
QPoint nativePlace(const QWindow& window, const QPointF& global)
{
    const QScreen* screen = window.screen();
    const QPointF origin = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
    return ((global - origin) * window.devicePixelRatio() + origin).toPoint();
}

} // namespace

void WindowManagerMove::start(QWindow& window, const QPointF& pressedAt)
{
    // The interface is there in every program built with X11 support, whatever the platform it
    // runs on; only the X11 platform gives it a connection.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        window.startSystemMove();
        return;
    }
    const auto id = xcb_window_t(window.winId());
    static constexpr char name[] = "_NET_WM_MOVERESIZE";
    const ReplyOf<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr), &std::free);
    const ReplyOf<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!atom || !geometry)
        return;
    const QPoint at = nativePlace(window, pressedAt);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atom->atom;
    request.data.data32[0] = std::uint32_t(at.x());
    request.data.data32[1] = std::uint32_t(at.y());
    request.data.data32[2] = moveDirection;
    request.data.data32[3] = XCB_BUTTON_INDEX_1;
    request.data.data32[4] = applicationSource;
    // The press gave this program the pointer; the window manager can take it only once it is let go.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}
