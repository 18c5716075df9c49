#include "ledgerwick/MainWindow.h"

MainWindow::MainWindow(bool phoneLayout, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ledgerwick"));
    setCentralWidget(new QWidget(this));
    // A tablet held upright: the balance panel's heights are made for its full height.
    resize(phoneLayout ? QSize(375, 667) : QSize(768, 1024));
}

void MainWindow::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
