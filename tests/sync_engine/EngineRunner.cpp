// A device's engine in a process of its own, for the tests that kill a run: logs in to the
// service with the user stored in the given store folder, runs one synchronisation and exits
// (0 after a successful run). A conflict is settled for the local side: with one device, what
// the service holds beyond the store is the echo of this device's own earlier uploads.
// Usage: sync_engine_runner STORE_DIR SERVICE_URL EMAIL PASSWORD
#include "fakes/InMemoryKeychain.h"
#include "foundation/GlobalState.h"
#include "platform/AlertPresenter.h"
#include "platform/Localization.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class Then final : public SyncBaseDelegate {
public:
    explicit Then(std::function<void(bool)> next) : next_(std::move(next)) {}
    void syncBaseDidExecute(SyncBase&, bool success) override { next_(success); }

private:
    std::function<void(bool)> next_;
};

// Presses the local side's button of every alert that has one; shows nothing else.
class LocalSideChooser final : public AlertPresenter {
public:
    LocalSideChooser() { AlertPresenter::setShared(this); }
    ~LocalSideChooser() override { AlertPresenter::setShared(nullptr); }

    AlertId present(const AlertRequest& request) override
    {
        for (const AlertButton& button : request.buttons) {
            if (button.title == Localized(QStringLiteral("Локальную")) && button.action)
                button.action({});
        }
        return ++shown_;
    }
    void update(AlertId, const QString&, const QString&) override {}
    void dismiss(AlertId, const std::function<void()>& completion) override
    {
        if (completion)
            completion();
    }

private:
    AlertId shown_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    InMemoryKeychain keychain;
    LocalSideChooser conflicts;
    setServerAddress(args.at(2));
    SyncBase engine(args.at(1));
    // A failure leaves its text for the test's output.
    const auto fail = [&](const char* phase) {
        qWarning().noquote() << phase << "failed:" << engine.userSOAPErrorCode() << engine.userErrorText();
        app.exit(1);
    };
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
            engine.executeSynchronizationStartStateForDelegate(false, SyncBase::revisionCheck, run);
        });
        poll->start(5);
    });
    engine.executeLoginPasswordForDelegate(args.at(3), args.at(4), login);
    return app.exec();
}
