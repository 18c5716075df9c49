/*
 * Runs one synchronisation in the helper program: startRunner launches it, and runInRunner watches
 * the service's request log to decide whether and when to kill it. The log is counted before the
 * start, an optional held request is awaited and released, and an optional kill waits for further
 * requests and a pause. Otherwise it waits for a normal exit. KilledDevice's run goes through
 * runInRunner on the "local" side.
 */
#include "RunnerProcess.h"

#include "support/EventLoop.h"

#include <QProcess>

bool startRunner(QProcess& helper, EngineDevice& device, StandinService& service, const QString& email,
                 const QString& home, const QString& side)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home, config and data folders all sit under `home`, so the helper's settings stay apart from
    // the test process's.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(ENGINE_RUNNER_PATH),
                 {device.directory(), service.serviceUrl(), email, QString::fromLatin1(password), side});
    return helper.waitForStarted(10000);
}

RunnerOutcome runInRunner(EngineDevice& device, StandinService& service, const QString& email, const QString& home,
                          std::optional<KillPoint> kill, const QString& side, const std::optional<HeldRequest>& held)
{
    // Counted before the helper starts, so the kill's request count includes the helper's first
    // request.
    qsizetype before = service.log().entries().size();
    const qsizetype heldBefore = held ? service.log().entries(held->method).size() : 0;
    QProcess helper;
    if (!startRunner(helper, device, service, email, home, side))
        return {};
    // Reads and drains stdout, so it is called once, as the outcome is built.
    const auto answered = [&] { return int(helper.readAllStandardOutput().count("conflict\n")); };
    const auto killHelper = [&] {
        helper.kill(); // SIGKILL
        helper.waitForFinished(10000);
    };
    if (held) {
        // Polls in 1 ms steps until the helper exits or a new request of the held method is
        // logged.
        while (helper.state() != QProcess::NotRunning && service.log().entries(held->method).size() <= heldBefore)
            helper.waitForFinished(1);
        if (helper.state() != QProcess::NotRunning)
            held->meanwhile();
        // Rebased after the held request, so a kill counts its requests from there.
        before = service.log().entries().size();
        if (kill && kill->requests == 0 && helper.state() != QProcess::NotRunning) {
            killHelper();
            // The service stores the upload and answers no one before anything else comes.
            const int answeredBefore = service.heldAnswered();
            service.releaseHeld();
            EXPECT_TRUE(waitUntil([&] { return service.heldAnswered() > answeredBefore; }));
            return {RunEnd::killed, answered()};
        }
        service.releaseHeld();
    }
    if (kill) {
        // With 12 entries before and requests 3, the helper is killed once 15 are logged.
        while (helper.state() != QProcess::NotRunning && service.log().entries().size() < before + kill->requests)
            helper.waitForFinished(1);
        // A helper that ends within pauseMs is not killed and is judged by its exit below.
        if (helper.state() != QProcess::NotRunning && !helper.waitForFinished(kill->pauseMs)) {
            killHelper();
            service.withData([](StandinData&) { return 0; }); // the last request is through
            return {RunEnd::killed, answered()};
        }
    }
    helper.waitForFinished(120000);
    // Only a normal exit with code 0 counts as finished; anything else adds a failure and returns
    // the default failed outcome.
    if (helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0)
        return {RunEnd::finished, answered()};
    ADD_FAILURE() << "helper: " << helper.exitCode() << " " << helper.readAllStandardError().toStdString();
    return {};
}

KilledDevice::KilledDevice()
{
    EXPECT_TRUE(service.start(0));
    ids = seedFamily(service);
    device = std::make_unique<EngineDevice>(annaEmail, password);
    EXPECT_EQ(device->login(), true);
}

RunEnd KilledDevice::run(std::optional<KillPoint> kill, const std::optional<HeldRequest>& held)
{
    return runInRunner(*device, service, QString::fromLatin1(annaEmail), home.path(), kill, QStringLiteral("local"),
                       held)
        .end;
}
