#pragma once
// Hands the drag of a frameless window to the window manager, from the place where the pointer
// was pressed. Qt's own request (QWindow::startSystemMove) names the last place the program heard
// of the pointer: on a busy machine the press is read together with the first moves after it, the
// window manager starts the drag from where the pointer had got to, and the window trails the
// pointer by that much all the way (what was grabbed slides from under it). On X11 the request
// (_NET_WM_MOVERESIZE) is sent here with the press's own place; elsewhere Qt's request is made.
class QPointF;
class QWindow;

class WindowManagerMove {
public:
    // Called on the press of the left button at `pressedAt` (global, as the press event gives it).
    static void start(QWindow& window, const QPointF& pressedAt);
};
