/*
 * Chooses between two setups by platform name. Under xcb, WindowOver starts the WINDOW_OVER_BINARY
 * program with the area's four numbers and reads its output for "over", and pointerClickAt drives
 * the real pointer through xdotool. On any other platform, WindowOver shows a widget of its own
 * over the area, and pointerClickAt sends the click to the application's top-level window at that
 * point. The destructor ends a running program by closing its input.
 */
#include "support/WindowOver.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace {

bool onDesktop()
{
    // Only xcb counts as a real desktop; every other platform gets the in-process window.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

WindowOver::WindowOver(const QRect& area)
{
    if (!onDesktop()) {
        own_ = std::make_unique<QWidget>();
        own_->setObjectName(QStringLiteral("windowOver"));
        own_->setGeometry(area);
        own_->show();
        return;
    }
    other_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // stderr is forwarded so the program's messages appear in the test log; its stdout stays
    // readable for the "over" line.
    other_.start(QStringLiteral(WINDOW_OVER_BINARY),
                 {QString::number(area.x()), QString::number(area.y()), QString::number(area.width()),
                  QString::number(area.height())});
}

WindowOver::~WindowOver()
{
    if (other_.state() == QProcess::NotRunning)
        return;
    other_.closeWriteChannel(); // the program ends once its input is closed
    // Gives the program up to 60 seconds to quit, then kills it so the test run cannot hang on it.
    if (!other_.waitForFinished(60000)) {
        other_.kill();
        other_.waitForFinished();
    }
}

testing::AssertionResult WindowOver::shown()
{
    if (own_)
        return waitFor("the window over the area exposed",
                       [&] { return own_->windowHandle() && own_->windowHandle()->isExposed(); });
    // The program says "over" once the X server has its window on top at the area's middle.
    return waitFor("the other program's window on top of the area", [&] {
        // Blocks at most 100 ms per check while waiting for the program's next output line.
        other_.waitForReadyRead(100);
        return other_.canReadLine() && other_.readLine().trimmed() == "over";
    });
}

void pointerClickAt(const QPoint& global)
{
    if (!onDesktop()) {
        // Under offscreen the click must hit a window; with none at the point the test fails
        // instead of clicking nothing.
        QWidget* window = QApplication::topLevelAt(global);
        ASSERT_NE(window, nullptr) << "no window of the application at the point";
        // The window system activates the window a click lands on, then hands it the click.
        window->activateWindow();
        QCoreApplication::processEvents();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->mapFromGlobal(global));
        QCoreApplication::processEvents();
        return;
    }
    // --sync makes xdotool wait until the pointer has arrived before clicking button 1; a non-zero
    // exit fails the test.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                                 QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")}),
              0);
}
