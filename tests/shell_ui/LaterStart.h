#pragma once
// The running application's one instance, listening as main() makes it, and a later start of the
// real program with a link, as the desktop's opener starts it for glancepad: the later program
// hands its link over and ends, and the link goes to the links' parser of this process.
#include "launch/SingleInstance.h"
#include "shell/AppURLParser.h"
#include "shell_ui/ShellFixture.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

class LaterStart {
public:
    LaterStart()
        : instance_(instanceKeyFor(config_.path()))
        , role_(instance_.start({}))
    {
        QObject::connect(&instance_, &SingleInstance::activationRequested,
                         [](const QString& url) { AppURLParser::sharedParser().parseURL(url); });
    }

    bool listening() const { return role_ == SingleInstance::Role::First; }

    // The program started with `url`, until it has handed the link over and ended.
    testing::AssertionResult handOver(const QString& url)
    {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(LEDGERWICK_BINARY, {"--config-dir", config_.path(), "--data-dir", config_.file("data"), url});
        if (!waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000))
            return testing::AssertionFailure() << "the later start did not end";
        if (second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0)
            return testing::AssertionFailure() << "the later start failed: " << second.readAllStandardError().constData();
        return testing::AssertionSuccess();
    }

private:
    ScratchDir config_;
    SingleInstance instance_;
    SingleInstance::Role role_;
};
