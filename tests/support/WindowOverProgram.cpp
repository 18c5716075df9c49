// A program of its own whose window lies over a part of the screen and stays on top of every
// window, for the tests that need another program's window over the application's:
//   window_over X Y WIDTH HEIGHT
// It writes "over" on its output once the X server has its window on top at the middle of that
// area, and ends when its input is closed.
#include <QApplication>
#include <QRect>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: window_over X Y WIDTH HEIGHT\n");
        return 2;
    }
    const QRect area(arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt());
    QWidget window(nullptr, Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window.setWindowTitle(QStringLiteral("window over"));
    window.setGeometry(area);
    window.show();

    QTimer onTop;
    QObject::connect(&onTop, &QTimer::timeout, [&] {
        if (QApplication::topLevelAt(area.center()) != &window)
            return;
        onTop.stop();
        std::puts("over");
        std::fflush(stdout);
    });
    onTop.start(50);

    char buffer[64];
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QApplication::quit();
    });
    return QApplication::exec();
}
