// A device's engine in a process of its own, for the tests that kill a run: logs in to the
// service with the user stored in the given store folder, runs one synchronisation and exits
// (0 after a successful run). A conflict is settled for the given side, the local one by
// default: with one device, what the service holds beyond the store is the echo of this
// device's own earlier uploads. Each conflict answered is written to the standard output at once,
// as a line "conflict".
// Usage: sync_engine_runner STORE_DIR SERVICE_URL EMAIL PASSWORD [local|server]
#include "fakes/ConflictSideChooser.h"
#include "fakes/InMemoryKeychain.h"
#include "foundation/GlobalState.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncRun.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

class Then final : public SyncBaseDelegate {
public:
    explicit Then(std::function<void(bool)> next)
        : next_(std::move(next))
    {
    }
    void syncBaseDidExecute(SyncBase&, bool success) override { next_(success); }

private:
    std::function<void(bool)> next_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && args.size() != 6)
        return 2;
    InMemoryKeychain keychain;
    ConflictSideChooser conflicts(args.value(5) == QLatin1String("server") ? ConflictSideChooser::Side::server
                                                                           : ConflictSideChooser::Side::local);
    setServerAddress(args.at(2));
    SyncBase engine(args.at(1));
    // A failure leaves its text for the test's output.
    const auto fail = [&](const char* phase) {
        qWarning().noquote() << phase << "failed:" << engine.userSOAPErrorCode() << engine.userErrorText();
        app.exit(1);
    };
    conflicts.setWhenAnswered([] {
        std::fputs("conflict\n", stdout);
        std::fflush(stdout);
    });
    auto run = std::make_shared<Then>([&](bool success) {
        if (success)
            app.exit(0);
        else
            fail("run");
    });
    auto login = std::make_shared<Then>([&](bool success) {
        if (!success) {
            fail("login");
            return;
        }
        // The login's end is still unwinding on the engine's queue: start once it is idle.
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll] {
            if (engine.isSyncProcess())
                return;
            poll->stop();
            engine.executeSynchronizationStartStateForDelegate(false, SyncRun::revisionCheck, run);
        });
        poll->start(5);
    });
    engine.executeLoginPasswordForDelegate(args.at(3), args.at(4), login);
    return app.exec();
}
