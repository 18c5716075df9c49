#pragma once
// One synchronisation of a device's store in the helper program (sync_engine_runner), so that a
// test can end it with SIGKILL once a given number of its requests have reached the service.
// The device's own engine stays open on the same store meanwhile, as a second process would
// find it.
#include "EngineHarness.h"

#include <functional>
#include <memory>
#include <optional>

class QProcess;

enum class RunEnd { finished, killed, failed };

// Where a run is killed: once `requests` more requests have reached the service, after a pause.
struct KillPoint {
    qsizetype requests = 0;
    int pauseMs = 0;
};

// A request of the run that the test's script holds at the service (ScriptedFault::hold): once
// it has reached the service, `meanwhile` runs; then a kill at 0 requests ends the run while the
// request is still held (the service stores it and answers no one), else the request is let go
// and the kill's requests count from it.
struct HeldRequest {
    QString method;
    std::function<void()> meanwhile;
};

struct RunnerOutcome {
    RunEnd end = RunEnd::failed;
    // Conflicts the run answered before it ended.
    int conflictsAnswered = 0;
};

// Starts the helper on the device's store, with `home` as its home folder (settings of its own);
// false when it did not start.
bool startRunner(QProcess& helper, EngineDevice& device, StandinService& service, const QString& email,
                 const QString& home, const QString& side = QStringLiteral("local"));

// `home` is the helper's home folder (settings of its own); `side` answers conflicts ("local" or
// "server"). A helper that fails is a test failure.
RunnerOutcome runInRunner(EngineDevice& device, StandinService& service, const QString& email, const QString& home,
                          std::optional<KillPoint> kill, const QString& side = QStringLiteral("local"),
                          const std::optional<HeldRequest>& held = std::nullopt);

// One device of Anna's whose runs happen in the helper program, against its own service and
// family.
class KilledDevice {
public:
    KilledDevice();

    RunEnd run(std::optional<KillPoint> kill, const std::optional<HeldRequest>& held = std::nullopt);

    StandinService service;
    FamilyIds ids;
    std::unique_ptr<EngineDevice> device;
    ScratchDir home;
};
