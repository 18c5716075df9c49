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

#include <future>

#include <gtest/gtest.h>

namespace {
using Environment = QMap<QString, QString>;

// The real program (the application, or glancepad), started with these options on the offscreen
// platform, with these variables set beside the test's own environment.
class Program {
public:
    explicit Program(const QStringList& arguments, const Environment& variables = {},
                     const QString& program = LEDGERWICK_BINARY)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (auto variable = variables.begin(); variable != variables.end(); ++variable)
            environment.insert(variable.key(), variable.value());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }
    ~Program() { end(); }

    // Until the program, still running, has said `text` on its terminal (so many times); false
    // once it ended without. What a running program says shows as it says it, not at its end.
    bool says(const QByteArray& text, qsizetype times = 1)
    {
        bool said = false;
        waitUntil(
            [&] {
                const bool running = !ended();
                output += process.readAllStandardError();
                said = running && output.count(text) >= times;
                return said || !running;
            },
            30000);
        return said;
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

// A later start on `folders` handing `url` over, on a thread of its own while this thread's
// loop lets a first instance of this process hear it and answer.
SingleInstance::Role startLater(const QStringList& folders, const QString& url)
{
    std::future<SingleInstance::Role> role = std::async(std::launch::async, [&] {
        SingleInstance later(folders);
        return later.start(url);
    });
    waitUntil([&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return role.get();
}

// A runtime folder as a login gets one: the user's alone.
Environment runtimeFolder(const ScratchDir& folders, const QString& name)
{
    const QString path = folders.file(name);
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return {{"XDG_RUNTIME_DIR", path}};
}
} // namespace

TEST(SingleInstance, LaterStartHandsItsUrlToTheFirstAsTyped)
{
    ScratchDir folders;
    SingleInstance first({folders.file("settings"), folders.file("data")});
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::activationRequested, [&](const QString& url) { received << url; });

    EXPECT_EQ(
        startLater({folders.file("other settings"), folders.file("data")}, "PenniWeave://LocalHost/open?amount=12,50"),
        SingleInstance::Role::Later);
    EXPECT_EQ(startLater({folders.file("settings")}, {}), SingleInstance::Role::Later);
    EXPECT_EQ(received, (QStringList{"PenniWeave://LocalHost/open?amount=12,50", ""}));

    SingleInstance elsewhere({folders.file("third settings"), folders.file("other data")});
    EXPECT_EQ(elsewhere.start({}), SingleInstance::Role::First);

    // What the first start leaves beside its locks is the user's alone, as the folders are.
    for (const char* file :
         {"settings/instance.lock", "settings/instance.address", "data/instance.lock", "data/instance.address"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(QFileInfo::exists(folders.file(file)));
        EXPECT_EQ(QFileInfo(folders.file(file)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// One folder given as both the data and the settings folder, however each is written, is one
// folder to lock: the start is the first, and a later start on that folder reaches it.
TEST(SingleInstance, OneFolderNamedTwiceIsLockedOnce)
{
    ScratchDir scratch;
    const QString folder = scratch.file("both");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(folder, scratch.file("link")));
    const struct {
        const char* name;
        QString other;
    } cases[] = {
        {"the same text", folder},
        {"a slash at the end", folder + "/"},
        {"through its own dot", folder + "/."},
        {"through a link", scratch.file("link")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance first({folder, c.other});
        ASSERT_EQ(first.start({}), SingleInstance::Role::First) << first.problem().toStdString();
        EXPECT_EQ(startLater({c.other}, {}), SingleInstance::Role::Later);
    }
}

// A start that cannot run the one-instance check (its data folder cannot hold a lock) runs
// holding nothing: the settings folder it locked first is free for the next start at once.
TEST(SingleInstance, AStartThatCannotLockEveryFolderHoldsNone)
{
    ScratchDir folders;
    QFile blocker(folders.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SingleInstance unchecked({folders.file("settings"), folders.file("blocker/data")});
    ASSERT_EQ(unchecked.start({}), SingleInstance::Role::Failed);
    EXPECT_TRUE(unchecked.problem().startsWith("cannot make the lock")) << unchecked.problem().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folders.file("settings/instance.lock")));

    SingleInstance next({folders.file("settings")});
    EXPECT_EQ(next.start({}), SingleInstance::Role::First) << next.problem().toStdString();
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
    EXPECT_EQ(startLater({folder.path()}, "penniweave://localhost/open?amount=125"), SingleInstance::Role::Later);
    spinEventLoop(50);
    EXPECT_EQ(received, QStringList{"penniweave://localhost/open?amount=125"});
}

// A program killed outright leaves its locks, their addresses and its socket behind; the next
// start takes them over and is the one a later start reaches.
TEST(SingleInstance, WhatAKilledProgramLeftIsTakenOver)
{
    ScratchDir folders;
    const Environment runtime = runtimeFolder(folders, "runtime");
    {
        Program killed(locations(folders, "settings", "data"), runtime);
        ASSERT_TRUE(killed.says("running as the first instance")) << killed.output.constData();
        killed.process.kill();
        ASSERT_TRUE(killed.process.waitForFinished(30000));
    }
    ASSERT_TRUE(QFileInfo::exists(folders.file("data/ledgerwick/instance.lock")));

    Program next(locations(folders, "settings", "data"), runtime);
    ASSERT_TRUE(next.says("running as the first instance")) << next.output.constData();
    Program later(locations(folders, "settings", "data") + QStringList{"penniweave://localhost/open?amount=3"},
                  runtime);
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
    EXPECT_TRUE(plain.output.contains("already running; its window was brought to the front"));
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

// The application with one folder for its data and its settings, named alike or by the same
// variable's value, comes up as the first instance and its window opens; a later start on that
// folder hands over to it.
TEST(SingleInstance, TheApplicationRunsWithOneFolderForDataAndSettings)
{
    ScratchDir folders;
    const QString both = folders.file("both");
    const struct {
        const char* name;
        QStringList arguments;
        Environment variables;
    } cases[] = {
        {"given as options", {"--data-dir", both, "--config-dir", both}, {}},
        {"given as variables", {}, {{"XDG_DATA_HOME", both}, {"XDG_CONFIG_HOME", both + "/"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program first(c.arguments, c.variables);
        ASSERT_TRUE(first.says("the window is open")) << first.output.constData();
        EXPECT_TRUE(first.output.contains("running as the first instance")) << first.output.constData();
        Program later({"--data-dir", both, "--config-dir", both, "penniweave://localhost/open?amount=5"});
        EXPECT_TRUE(later.handsOver()) << later.output.constData();
        EXPECT_TRUE(first.says("activated with URL \"penniweave://localhost/open?amount=5\""))
            << first.output.constData();
    }
}

// A start whose socket cannot listen says so while it runs, and holds none of its folders: the
// next start on them is the first at once. (A runtime folder named relative to the working
// folder is one the socket's name cannot be made in: a relative name is taken under /tmp.)
TEST(SingleInstance, AStartThatCannotListenSaysSoAndHoldsNothing)
{
    ScratchDir folders;
    runtimeFolder(folders, "runtime of a session");
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folders.path()));
    Program unchecked(locations(folders, "settings", "data"), {{"XDG_RUNTIME_DIR", "runtime of a session"}});
    QDir::setCurrent(workingFolder);
    ASSERT_TRUE(unchecked.says("running without the one-instance check")) << unchecked.output.constData();
    EXPECT_TRUE(unchecked.output.contains("cannot listen")) << unchecked.output.constData();

    Program next(locations(folders, "settings", "data"), runtimeFolder(folders, "runtime"));
    EXPECT_TRUE(next.says("running as the first instance")) << next.output.constData();
}

// Two starts at the same moment on one data folder, each with its own settings and its own
// runtime folder (two logins of one person): in every round exactly one runs, and the other's link
// reaches it. The one that ran is killed, so the next round also begins on what it left.
TEST(SingleInstance, ProgramsStartedAtOnceOnOneDataFolderAreOneApplication)
{
    constexpr int rounds = 20;
    ScratchDir folders;
    const Environment runtimes[] = {runtimeFolder(folders, "runtime a"), runtimeFolder(folders, "runtime b")};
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
    EXPECT_TRUE(other.output.contains("glancepad: already running; its window was brought to the front"))
        << other.output.constData();
    const QByteArray broughtForward = "brought to the front at a later start's request";
    EXPECT_TRUE(running.says(broughtForward)) << running.output.constData();

    Program later(options, {}, GLANCEPAD_BINARY);
    ASSERT_TRUE(later.handsOver()) << later.output.constData();
    EXPECT_TRUE(running.says(broughtForward, 2)) << running.output.constData();
    EXPECT_FALSE(running.ended());
}
