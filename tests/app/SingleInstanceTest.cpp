// One running program per folder: a later start hands its URL, unchanged, to the first; the lock
// and socket of a program that was killed do not keep the next start from becoming the first; a
// holder that does not answer is named. The real program does the same across processes, saying
// on the terminal where a later start went, with its data and settings folders private; two
// starts on one data folder are one application, whatever their settings and runtime folders,
// also when they start at the same moment; and there is one glancepad per settings folder.
#include "launch/SingleInstance.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// The real program (the application, or glancepad), started with these options on the offscreen
// platform.
class Program {
public:
    explicit Program(const QStringList& arguments, const QString& runtimeDir = {},
                     const QString& program = LEDGERWICK_BINARY)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        if (!runtimeDir.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }
    ~Program() { end(); }

    // Until the program has said `text` on its terminal (so many times).
    bool says(const QByteArray& text, qsizetype times = 1)
    {
        return waitUntil(
            [&] {
                output += process.readAllStandardError();
                return output.count(text) >= times;
            },
            30000);
    }
    bool ended() const { return process.state() == QProcess::NotRunning; }
    // Until a later start has ended by itself, having handed over to the first: true when it has.
    bool handsOver()
    {
        if (!waitUntil([&] { return ended(); }, 30000))
            return false;
        output += process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    void end()
    {
        if (!ended()) {
            process.terminate();
            process.waitForFinished(30000);
        }
    }

    QProcess process;
    QByteArray output;
};

QStringList locations(const ScratchDir& folders, const QString& config, const QString& data)
{
    return {"--config-dir", folders.file(config), "--data-dir", folders.file(data)};
}

// A runtime folder as a login gets one: the user's alone.
QString runtimeFolder(const ScratchDir& folders, const QString& name)
{
    const QString path = folders.file(name);
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
} // namespace

TEST(SingleInstance, LaterStartHandsItsUrlToTheFirstAsTyped)
{
    ScratchDir folders;
    SingleInstance first({folders.file("settings"), folders.file("data")});
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::activationRequested, [&](const QString& url) { received << url; });

    SingleInstance later({folders.file("other settings"), folders.file("data")});
    EXPECT_EQ(later.start("PenniWeave://LocalHost/open?amount=12,50"), SingleInstance::Role::Later);
    SingleInstance plain({folders.file("settings")});
    EXPECT_EQ(plain.start({}), SingleInstance::Role::Later);
    EXPECT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{"PenniWeave://LocalHost/open?amount=12,50", ""}));

    SingleInstance elsewhere({folders.file("third settings"), folders.file("other data")});
    EXPECT_EQ(elsewhere.start({}), SingleInstance::Role::First);
}

TEST(SingleInstance, CutOffMessageIsNotDelivered)
{
    ScratchDir folder;
    SingleInstance first({folder.path()});
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::activationRequested, [&](const QString& url) { received << url; });

    QLocalSocket broken; // a sender that died in the middle of its line
    broken.connectToServer(first.socketName());
    ASSERT_TRUE(broken.waitForConnected(1000));
    broken.write("penniweave://localhost/open?amount=12");
    broken.waitForBytesWritten(1000);
    broken.disconnectFromServer();
    SingleInstance later({folder.path()});
    EXPECT_EQ(later.start("penniweave://localhost/open?amount=125"), SingleInstance::Role::Later);

    EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    spinEventLoop(50);
    EXPECT_EQ(received, QStringList{"penniweave://localhost/open?amount=125"});
}

// A program killed outright leaves its locks, their addresses and its socket behind; the next
// start takes them over and is the one a later start reaches.
TEST(SingleInstance, WhatAKilledProgramLeftIsTakenOver)
{
    ScratchDir folders;
    const QString runtime = runtimeFolder(folders, "runtime");
    {
        Program killed(locations(folders, "settings", "data"), runtime);
        ASSERT_TRUE(killed.says("running as the first instance")) << killed.output.constData();
        killed.process.kill();
        ASSERT_TRUE(killed.process.waitForFinished(30000));
    }
    ASSERT_TRUE(QFileInfo::exists(folders.file("data/ledgerwick/instance.lock")));

    Program next(locations(folders, "settings", "data"), runtime);
    ASSERT_TRUE(next.says("running as the first instance")) << next.output.constData();
    Program later(locations(folders, "settings", "data") + QStringList{"penniweave://localhost/open?amount=3"}, runtime);
    EXPECT_TRUE(later.handsOver()) << later.output.constData();
    EXPECT_TRUE(next.says("activated with URL \"penniweave://localhost/open?amount=3\"")) << next.output.constData();
}

// A running program holds the folder but never answers (it hangs, or runs on another machine
// that shares the folder): a later start says which program holds it, and does not run.
TEST(SingleInstance, AHolderThatDoesNotAnswerIsNamed)
{
    ScratchDir folder;
    QLockFile held(folder.file("instance.lock"));
    ASSERT_TRUE(held.tryLock());

    SingleInstance later({folder.path()});
    EXPECT_EQ(later.start("penniweave://localhost/open?amount=3"), SingleInstance::Role::Held);
    const std::string problem = later.problem().toStdString();
    EXPECT_NE(problem.find(folder.path().toStdString()), std::string::npos) << problem;
    EXPECT_NE(problem.find("process " + std::to_string(QCoreApplication::applicationPid())), std::string::npos)
        << problem;
    EXPECT_TRUE(held.isLocked());
}

TEST(SingleInstance, SecondProgramDeliversItsUrlToTheFirstProgram)
{
    ScratchDir config;
    const QStringList common = {"--config-dir", config.path(), "--data-dir", config.file("data")};

    Program first(common);
    ASSERT_TRUE(first.says("running as the first instance")) << first.output.constData();

    Program second(common + QStringList{"penniweave://LocalHost/open?amount=7"});
    ASSERT_TRUE(second.handsOver()) << second.output.constData();
    EXPECT_TRUE(first.says("activated with URL \"penniweave://LocalHost/open?amount=7\"")) << first.output.constData();
    EXPECT_EQ(first.process.state(), QProcess::Running);
    EXPECT_TRUE(second.output.contains("already running; the link was handed to it"));

    // A plain second start says so on the terminal, and the first comes to the front.
    Program plain(common);
    ASSERT_TRUE(plain.handsOver()) << plain.output.constData();
    EXPECT_TRUE(plain.output.contains("already running; its window was asked to come to the front"));
    EXPECT_TRUE(first.says("activated with URL \"\"")) << first.output.constData();

    // The first start made its data and settings folders the user's alone.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& folder : {config.file("ledgerwick"), config.file("data/ledgerwick"), config.file("data")}) {
        ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions()) << folder.toStdString();
    }
}

// Two starts on one data folder are one application, whatever their settings folders: two would
// each open the one store under the other. A later start with other settings hands its link to
// the first and ends; one with another data folder and other settings is an application of its own.
TEST(SingleInstance, ProgramsOnOneDataFolderAreOneApplication)
{
    ScratchDir folders;
    Program first(locations(folders, "settings", "data"));
    ASSERT_TRUE(first.says("running as the first instance")) << first.output.constData();

    Program otherSettings(locations(folders, "other settings", "data") +
                          QStringList{"penniweave://localhost/open?amount=4"});
    EXPECT_TRUE(otherSettings.handsOver()) << otherSettings.output.constData();
    EXPECT_TRUE(otherSettings.output.contains("already running; the link was handed to it"));
    EXPECT_TRUE(first.says("activated with URL \"penniweave://localhost/open?amount=4\"")) << first.output.constData();

    Program elsewhere(locations(folders, "third settings", "other data"));
    EXPECT_TRUE(elsewhere.says("running as the first instance")) << elsewhere.output.constData();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// Two starts at the same moment on one data folder, each with its own settings and its own
// runtime folder (two logins of one person): in every round exactly one runs, and the other's link
// reaches it. The one that ran is killed, so the next round also begins on what it left.
TEST(SingleInstance, ProgramsStartedAtOnceOnOneDataFolderAreOneApplication)
{
    constexpr int rounds = 20;
    ScratchDir folders;
    const QString runtimes[] = {runtimeFolder(folders, "runtime a"), runtimeFolder(folders, "runtime b")};
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString links[] = {QStringLiteral("penniweave://localhost/open?amount=%1").arg(2 * round + 1),
                                 QStringLiteral("penniweave://localhost/open?amount=%1").arg(2 * round + 2)};
        Program a(locations(folders, "settings a", "data") + QStringList{links[0]}, runtimes[0]);
        Program b(locations(folders, "settings b", "data") + QStringList{links[1]}, runtimes[1]);
        ASSERT_TRUE(waitUntil([&] { return a.ended() || b.ended(); }, 60000)) << "neither start ended";
        const bool aRuns = !a.ended();
        Program& running = aRuns ? a : b;
        Program& later = aRuns ? b : a;
        ASSERT_TRUE(later.handsOver()) << later.output.constData();
        EXPECT_TRUE(later.output.contains("already running; the link was handed to it")) << later.output.constData();
        EXPECT_FALSE(later.output.contains("running as the first instance")) << later.output.constData();
        ASSERT_TRUE(running.says("activated with URL \"" + links[aRuns ? 1 : 0].toUtf8() + "\""))
            << running.output.constData();
        EXPECT_FALSE(running.ended());
        running.process.kill();
        running.process.waitForFinished(30000);
    }
}

// One glancepad per settings folder: of two started at once one runs, and a later start brings it
// to the front and ends, as the other did.
TEST(SingleInstance, OneGlancepadPerSettingsFolder)
{
    ScratchDir folders;
    const QStringList options = locations(folders, "settings", "data");
    Program a(options, {}, GLANCEPAD_BINARY);
    Program b(options, {}, GLANCEPAD_BINARY);
    ASSERT_TRUE(waitUntil([&] { return a.ended() || b.ended(); }, 60000)) << "two glancepads run";
    Program& running = a.ended() ? b : a;
    Program& other = a.ended() ? a : b;
    ASSERT_TRUE(other.handsOver()) << other.output.constData();
    EXPECT_TRUE(other.output.contains("glancepad: already running; its window was asked to come to the front"))
        << other.output.constData();
    const QByteArray broughtForward = "brought to the front at a later start's request";
    EXPECT_TRUE(running.says(broughtForward)) << running.output.constData();

    Program later(options, {}, GLANCEPAD_BINARY);
    ASSERT_TRUE(later.handsOver()) << later.output.constData();
    EXPECT_TRUE(running.says(broughtForward, 2)) << running.output.constData();
    EXPECT_FALSE(running.ended());
}
