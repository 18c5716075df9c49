// ledgerwick-standin: the local service for trying the application on one machine.
//   ledgerwick-standin [--port N] [--data FILE] [--demo]
// --data loads the data set from FILE when it exists and saves it there on exit; --demo builds
// the demo data set when no file was loaded, and prints the accounts to log in with. Each mail
// the service would send (a new account's password) is printed as a line "mail to ...".
#include "service/DemoDataSet.h"
#include "service/StandinService.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <QDate>
#include <QFileInfo>

namespace {

struct Options {
    int port = 8080;
    QString dataFile;
    bool demo = false;
};

bool parse(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            bool ok = false;
            options->port = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || options->port < 0 || options->port > 65535)
                return false;
        } else if (arg == "--data" && hasValue) {
            options->dataFile = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--demo") {
            options->demo = true;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(stderr, "usage: %s [--port N] [--data FILE] [--demo]\n", argv[0]);
        return 2;
    }
    // Signals are taken by sigwait below; block them before any server thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    StandinService service;
    bool loaded = false;
    if (!options.dataFile.isEmpty() && QFileInfo::exists(options.dataFile)) {
        QString error;
        if (!service.loadDataSet(options.dataFile, &error)) {
            std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(options.dataFile), qPrintable(error));
            return 1;
        }
        loaded = true;
    }
    if (options.demo) {
        // The accounts of the data set this service runs with, loaded or new: printed at every
        // start, so no one reads a password kept from another data set.
        const std::optional<DemoAccounts> accounts = service.withData([loaded](StandinData& data) {
            return loaded ? DemoDataSet::accountsIn(data) : DemoDataSet::build(data, QDate::currentDate());
        });
        if (accounts) {
            std::printf("demo user:       %s / %s\n", qPrintable(accounts->demoEmail),
                        qPrintable(accounts->demoPassword));
            std::printf("ordinary account: %s / %s\n", qPrintable(accounts->email), qPrintable(accounts->password));
        }
    }
    // A new account's password reaches the person through this log instead of a mail.
    service.outbox().setListener([](const SentMail& mail) {
        std::printf("%s\n", qPrintable(mail.line()));
        std::fflush(stdout);
    });
    if (!service.start(options.port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    std::printf("service address: %s\n", qPrintable(service.serviceUrl()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    if (!options.dataFile.isEmpty()) {
        QString error;
        if (!service.saveDataSet(options.dataFile, &error)) {
            std::fprintf(stderr, "cannot save %s: %s\n", qPrintable(options.dataFile), qPrintable(error));
            return 1;
        }
    }
    return 0;
}
