// The widget program's entry point. It shares the app-group store with the application, so it
// honours the same data and config locations; the other options mean nothing to it.
#include "GlancepadWindow.h"
#include "launch/LaunchOptions.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glancepad"));

    const LaunchOptions::Parsed parsed = LaunchOptions::parse(QApplication::arguments(), QProcessEnvironment::systemEnvironment());
    if (!parsed.options) {
        QTextStream(stderr) << "glancepad: " << parsed.error << "\n" << LaunchOptions::helpText("glancepad");
        return 2;
    }
    if (parsed.options->helpRequested) {
        QTextStream(stdout) << LaunchOptions::helpText("glancepad");
        return 0;
    }
    parsed.options->apply();

    GlancepadWindow window;
    window.show();
    return app.exec();
}
