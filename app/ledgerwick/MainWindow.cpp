#include "ledgerwick/MainWindow.h"

MainWindow::MainWindow(bool phoneLayout, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ledgerwick"));
    setCentralWidget(new QWidget(this));
    resize(phoneLayout ? QSize(375, 667) : QSize(1024, 768));
}

void MainWindow::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
