#pragma once
// A window lying over a part of the screen, in front of the application's windows there, and a
// person's click at a point of the screen. On a real desktop the window belongs to another program
// and stays on top of every window (as glancepad does), and the click is the pointer's own through
// the X server, landing on whatever window is really there; under the offscreen platform, where
// only this application's windows exist, the window is one of the application's shown last, and
// the click goes to the application's window in front at that point.
#include <QProcess>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class WindowOver {
public:
    // Over `area`, given in the screen's coordinates.
    explicit WindowOver(const QRect& area);
    ~WindowOver();

    // Waits for the window to be shown in front at the middle of its area.
    testing::AssertionResult shown();

private:
    std::unique_ptr<QWidget> own_;
    QProcess other_;
};

void pointerClickAt(const QPoint& global);
