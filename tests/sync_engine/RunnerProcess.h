#pragma once
// One synchronisation of a device's store in the helper program (sync_engine_runner), so that a
// test can end it with SIGKILL once a given number of its requests have reached the service.
// The device's own engine stays open on the same store meanwhile, as a second process would
// find it.
#include "EngineHarness.h"

#include <optional>

enum class RunEnd { finished, killed, failed };

// Where a run is killed: once `requests` more requests have reached the service, after a pause.
struct KillPoint {
    qsizetype requests = 0;
    int pauseMs = 0;
};

struct RunnerOutcome {
    RunEnd end = RunEnd::failed;
    // Conflicts the run answered before it ended.
    int conflictsAnswered = 0;
};

// `home` is the helper's home folder (settings of its own); `side` answers conflicts ("local" or
// "server"). A helper that fails is a test failure.
RunnerOutcome runInRunner(EngineDevice& device, StandinService& service, const QString& email, const QString& home,
                          std::optional<KillPoint> kill, const QString& side = QStringLiteral("local"));
