// The widget program's entry point. It shares the app-group store with the application, so it
// honours the same data and config locations; the other options mean nothing to it. With
// --script it enters the payments of a file through its own buttons and ends.
#include "GlancepadScript.h"
#include "GlancepadWindow.h"
#include "launch/AppIcon.h"
#include "launch/LaunchOptions.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glancepad"));
    QApplication::setWindowIcon(AppIcon::icon());

    QStringList arguments = QApplication::arguments();
    const std::optional<QString> script = GlancepadScript::takeOption(arguments);
    const LaunchOptions::Parsed parsed = LaunchOptions::parse(arguments, QProcessEnvironment::systemEnvironment());
    const QString help = LaunchOptions::helpText(QStringLiteral("glancepad")) + GlancepadScript::helpLine();
    if (!parsed.options) {
        QTextStream(stderr) << "glancepad: " << parsed.error << "\n" << help;
        return 2;
    }
    if (parsed.options->helpRequested) {
        QTextStream(stdout) << help;
        return 0;
    }
    parsed.options->apply();

    GlancepadWindow window(UserDefaults::standard());
    window.show();
    if (script) {
        const QString failure = GlancepadScript(*window.controller()).run(*script);
        if (!failure.isEmpty())
            QTextStream(stderr) << "glancepad: " << failure << "\n";
        return failure.isEmpty() ? 0 : 1;
    }
    return app.exec();
}
