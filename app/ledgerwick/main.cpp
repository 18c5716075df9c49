// The application's entry point: options, the process-wide device state (the idiom), the
// one-instance check, the platform services the rest of the system expects to be registered
// (alerts, keychain, reachability), the main window.
#include "foundation/GlobalState.h"
#include "launch/LaunchOptions.h"
#include "ledgerwick/MainWindow.h"
#include "ledgerwick/SingleInstance.h"
#include "platform/AlertPresenter.h"
#include "platform/Keychain.h"
#include "platform/QtKeychainBackend.h"
#include "platform/Reachability.h"
#include "platform/ui/WidgetAlertPresenter.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // takes Qt's own options (-platform, ...) off the list
    QApplication::setApplicationName(QStringLiteral("ledgerwick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ledgerwick"));
    QApplication::setDesktopFileName(QStringLiteral("ledgerwick"));

    const LaunchOptions::Parsed parsed = LaunchOptions::parse(QApplication::arguments(), QProcessEnvironment::systemEnvironment());
    QTextStream err(stderr);
    if (!parsed.options) {
        err << "ledgerwick: " << parsed.error << "\n" << LaunchOptions::helpText("ledgerwick");
        return 2;
    }
    const LaunchOptions& options = *parsed.options;
    if (options.helpRequested) {
        QTextStream(stdout) << LaunchOptions::helpText("ledgerwick");
        return 0;
    }
    options.apply();
    const bool phone = options.idiom == LaunchOptions::Idiom::Phone;
    initGlobalState(DeviceTraits{!phone, 0.0});

    SingleInstance instance(SingleInstance::defaultKey());
    switch (instance.start(options.url)) {
    case SingleInstance::Role::Later:
        return 0;
    case SingleInstance::Role::Failed:
        err << "ledgerwick: cannot listen on " << instance.socketName() << "; running without the one-instance check\n";
        break;
    case SingleInstance::Role::First:
        qInfo("ledgerwick: running as the first instance");
        break;
    }

    WidgetAlertPresenter alerts;
    AlertPresenter::setShared(&alerts);
    QtKeychainBackend keychain;
    Keychain::setBackend(&keychain);
    Reachability::shared();

    MainWindow window(phone);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window](const QString& url) {
        qInfo("ledgerwick: activated with URL \"%s\"", qUtf8Printable(url));
        window.bringToFront();
    });
    window.show();
    const int status = app.exec();

    Keychain::setBackend(nullptr);
    AlertPresenter::setShared(nullptr);
    return status;
}
