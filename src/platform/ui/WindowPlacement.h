#pragma once
// Where a window shown over the application's window goes (a popover, a form sheet, an alert):
// inside that window, frames included, as far as the screen's free area allows, however near the
// window's edge the control it points at lies and wherever the person put the window. A popover
// opened from a sheet stays inside that sheet. A window larger than its room is made smaller to
// fit, its height following its width where its content wraps. A window the window manager
// frames is taken to get the frame the application's window has.
#include <QRect>

class QWidget;

namespace WindowPlacement {

// `shown` (a window over `owner`'s) below `anchor` (a rectangle of the screen) with their left
// edges together; where there is no room below, above it; moved and made smaller only as far as
// the room needs.
void placeAt(QWidget& shown, const QRect& anchor, const QWidget& owner);

// `shown` (a window over `owner`'s) in the middle of `owner`, and inside the room.
void centreOver(QWidget& shown, const QWidget& owner);

} // namespace WindowPlacement
