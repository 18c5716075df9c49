#include "ledgerwick/MainWindow.h"

#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Room left around the window for the frame the window manager adds: its size is only known
// once the window is on screen.
const QMargins frameAllowance(8, 40, 8, 8);

} // namespace

MainWindow::MainWindow(bool phoneLayout, UserDefaults& settings, QWidget* parent)
    : QMainWindow(parent)
    , settings_(settings)
    , geometryKey_(phoneLayout ? QStringLiteral("windowGeometryPhone") : QStringLiteral("windowGeometryTablet"))
{
    setWindowTitle(QStringLiteral("Ledgerwick"));
    setCentralWidget(new QWidget(this));
    const QByteArray kept = QByteArray::fromBase64(settings_.stringForKey(geometryKey_).toLatin1());
    if (kept.isEmpty() || !restoreGeometry(kept)) {
        // A tablet held upright: the balance panel's heights are made for its full height.
        placeFirstWindow(phoneLayout ? QSize(375, 667) : QSize(768, 1024));
    }
}

void MainWindow::placeFirstWindow(QSize wanted)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(wanted);
        return;
    }
    const QRect free = screen->availableGeometry().marginsRemoved(frameAllowance);
    QRect placed(QPoint(), wanted.boundedTo(free.size()));
    placed.moveCenter(free.center());
    setGeometry(placed);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window closes either way; a size that could not be kept only costs the next start's.
    if (!settings_.setValue(geometryKey_, QString::fromLatin1(saveGeometry().toBase64())) || !settings_.synchronize())
        qWarning("ledgerwick: the window's size and place could not be kept for the next start");
    QMainWindow::closeEvent(event);
}

void MainWindow::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
