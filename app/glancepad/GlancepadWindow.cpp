#include "GlancepadWindow.h"

GlancepadWindow::GlancepadWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("glancepad"));
    resize(320, 220);
}
