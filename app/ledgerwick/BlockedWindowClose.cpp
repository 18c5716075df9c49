/*
 * On X11, catches the window manager's WM_DELETE_WINDOW request for one window while a modal
 * widget blocks that window, and closes the window itself on the next event-loop turn. The
 * constructor looks up the two atoms and installs the native event filter only when both are
 * found; the destructor removes it. nativeEventFilter narrows each xcb event down to a delete
 * request for this window while isBlocked() holds, consumes it, and queues close().
 */
#include "ledgerwick/BlockedWindowClose.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::uint32_t atom(xcb_connection_t* connection, const char* name)
{
    // Passing 0 for only_if_exists makes the server create the atom if it does not exist yet.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed request gives 0, which the constructor takes as "not found" and then installs no
    // filter.
    if (!reply)
        return 0;
    const std::uint32_t found = reply->atom;
    // XCB allocates the reply with malloc, so the caller frees it.
    std::free(reply);
    return found;
}

} // namespace

BlockedWindowClose::BlockedWindowClose(QWidget& window)
    : window_(window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Off X11 there is no such interface, so nothing is installed.
    if (!x11)
        return;
    protocolsAtom_ = atom(x11->connection(), "WM_PROTOCOLS");
    deleteWindowAtom_ = atom(x11->connection(), "WM_DELETE_WINDOW");
    if (protocolsAtom_ && deleteWindowAtom_)
        qApp->installNativeEventFilter(this);
}

BlockedWindowClose::~BlockedWindowClose()
{
    // The filter may outlive the application object.
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool BlockedWindowClose::isBlocked() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    // With no modal widget, or with this window as the modal one, Qt delivers the close itself.
    if (!modal || modal == &window_)
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    // A window-modal sheet blocks the window it was shown over (its parent, across windows).
    for (const QWidget* over = modal->parentWidget(); over; over = over->parentWidget()) {
        if (over == &window_)
            return true;
    }
    return false;
}

bool BlockedWindowClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client, which is how a window manager's client
    // messages arrive, so it is masked off.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    // Creation is checked first because winId() would otherwise create a native window.
    if (request->format != 32 || request->type != protocolsAtom_ || request->data.data32[0] != deleteWindowAtom_ ||
        !window_.testAttribute(Qt::WA_WState_Created) || request->window != window_.winId() || !isBlocked())
        return false;
    // Closed once this event is handled, so the window goes as after any other close.
    QMetaObject::invokeMethod(
        &window_,
        [window = QPointer<QWidget>(&window_)] {
            // The window may be deleted before the queued call runs.
            if (window)
                window->close();
        },
        Qt::QueuedConnection);
    // Consumed, so Qt never sees the request.
    return true;
}
