#pragma once
// What a person's hands do on a desktop, for the tests that walk the application: a click lands
// at a point of a window, and a window comes to the front through the window manager. The same
// calls work under the offscreen platform.
#include <QPoint>
#include <Qt>

#include <gtest/gtest.h>

class QWidget;

namespace DesktopInput {

// Waits, as long as a loaded machine may take, for the window holding `widget` to be mapped and
// shown on the screen. Whether it also becomes the active window is the window manager's choice:
// bringToFront asks it as a person does.
testing::AssertionResult waitForExposed(const QWidget& widget);

// A click where a person's lands: at that point of the target's window, handed to the window
// as the window system hands it over, so whatever lies on top there takes it (a control covered
// by another, or inside a row that lets presses through, would not get it).
void click(QWidget* target, const QPoint& position);

// The window to the front as a person brings it there (the taskbar, a click on it): on a
// desktop through the window manager, which refuses a program that asks for it itself.
void bringToFront(QWidget& window);

// A click of the pointer itself at that point of the target: on a desktop through the X server,
// so the window manager sees the click (and its time) as a person's and hands the focus on as
// it would after one.
void pointerClick(QWidget* target, const QPoint& position);

// `front` shown beside the window and brought in front of it, the window still in sight, as when a
// person turns to another program for a moment.
void putInFrontBeside(QWidget& front, const QWidget& window);

// A click on a window that is not in front, the one that brings it back: on a desktop the
// pointer's own, which the window manager takes to activate the window and then hands to it;
// elsewhere the window's activation and the click at once after, as a window system delivers them.
void clickToBringBack(QWidget* target, const QPoint& position);

// A key as the keyboard sends it (Return, Escape, Space): on a desktop through the X server to
// whichever window has the focus there; elsewhere to the focused widget.
void pressKey(Qt::Key key);

// The close a person asks of the window manager for the window (its frame's close button): on a
// desktop the program gets the window manager's request as the X server hands it over; elsewhere
// the window gets the close event the window system sends.
void closeByFrame(QWidget& window);

} // namespace DesktopInput
