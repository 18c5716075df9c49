// The widget program's entry point. It shares the app-group store with the application, so it
// honours the same data and config locations; the other options mean nothing to it. A second
// start on the same settings brings the first forward and ends. With --script it enters the
// payments of a file through its own buttons and ends.
#include "GlancepadScript.h"
#include "GlancepadWindow.h"
#include "launch/AppIcon.h"
#include "launch/LaunchOptions.h"
#include "launch/SingleInstance.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QStandardPaths>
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

    // One glancepad per settings folder: a second start brings the first forward and ends. A
    // scripted run enters its payments and ends whatever else runs.
    SingleInstance instance({QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)});
    if (!script) {
        switch (instance.start({})) {
        case SingleInstance::Role::Later:
            QTextStream(stderr) << "glancepad: already running; its window was brought to the front\n";
            return 0;
        case SingleInstance::Role::Held:
            QTextStream(stderr) << "glancepad: " << instance.problem() << "; this start ends\n";
            return 1;
        case SingleInstance::Role::Failed:
            QTextStream(stderr) << "glancepad: " << instance.problem() << "\n";
            break;
        case SingleInstance::Role::First:
            break;
        }
    }

    GlancepadWindow window(UserDefaults::standard());
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        qInfo("glancepad: brought to the front at a later start's request");
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // A scripted run leaves the keys with the program the person is in.
    if (script)
        window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    if (script) {
        const QString failure = GlancepadScript(*window.controller()).run(*script);
        if (!failure.isEmpty())
            QTextStream(stderr) << "glancepad: " << failure << "\n";
        return failure.isEmpty() ? 0 : 1;
    }
    return app.exec();
}
