#include "platform/ui/WindowPlacement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

// The window whose room `shown` keeps to. A popover belongs to the window it was opened from, a
// sheet or the application's window: it keeps inside that one, and a popover opened from a
// popover inside the same. Any other window keeps inside the application's window that holds
// `owner`, the outermost one.
const QWidget& roomWindow(const QWidget& shown, const QWidget& owner)
{
    const bool popover = shown.windowType() == Qt::Popup;
    const QWidget* top = owner.window();
    while (top->parentWidget() && (!popover || top->windowType() == Qt::Popup))
        top = top->parentWidget()->window();
    return *top;
}

// The room a window shown over `owner` has, with its frame, and the frame it will get.
struct Room {
    QRect frames;
    QMargins frame;
};

Room roomFor(const QWidget& shown, const QWidget& owner)
{
    const QWidget& window = roomWindow(shown, owner);
    Room room{window.frameGeometry(), {}};
    if (const QScreen* screen = window.screen()) {
        if (const QRect free = room.frames.intersected(screen->availableGeometry()); !free.isEmpty())
            room.frames = free;
    }
    const bool framed = !(shown.windowFlags() & Qt::FramelessWindowHint) && shown.windowType() != Qt::Popup;
    if (framed) {
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        room.frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                              outer.bottom() - inner.bottom());
    }
    return room;
}

// No larger than the room; a content that wraps gets the height its narrower width needs.
void fitInto(QWidget& shown, const Room& room)
{
    const QSize most = room.frames.marginsRemoved(room.frame).size();
    QSize size = shown.size();
    if (size.width() > most.width()) {
        size.setWidth(most.width());
        if (shown.hasHeightForWidth())
            size.setHeight(qMax(size.height(), shown.heightForWidth(size.width())));
    }
    shown.resize(size.boundedTo(most));
}

// The shown window, whose frame is `placed`, moved as little as keeps it inside the room. Its
// inside is placed, so the window manager puts the frame around it where the room was kept for it.
void moveInside(QWidget& shown, QRect placed, const Room& room)
{
    placed.moveLeft(qBound(room.frames.left(), placed.left(), room.frames.right() - placed.width() + 1));
    placed.moveTop(qBound(room.frames.top(), placed.top(), room.frames.bottom() - placed.height() + 1));
    shown.setGeometry(placed.marginsRemoved(room.frame));
}

} // namespace

namespace WindowPlacement {

void placeAt(QWidget& shown, const QRect& anchor, const QWidget& owner)
{
    const Room room = roomFor(shown, owner);
    fitInto(shown, room);
    QRect placed(QPoint(anchor.left(), anchor.bottom() + 1), shown.size().grownBy(room.frame));
    if (placed.bottom() > room.frames.bottom() && anchor.top() - placed.height() >= room.frames.top())
        placed.moveBottom(anchor.top() - 1);
    moveInside(shown, placed, room);
}

void centreOver(QWidget& shown, const QWidget& owner)
{
    const Room room = roomFor(shown, owner);
    fitInto(shown, room);
    QRect placed(QPoint(), shown.size().grownBy(room.frame));
    placed.moveCenter(QRect(owner.mapToGlobal(QPoint(0, 0)), owner.size()).center());
    moveInside(shown, placed, room);
}

} // namespace WindowPlacement
