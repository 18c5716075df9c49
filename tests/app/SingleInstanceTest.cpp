// One instance per user: a later start hands its URL, unchanged, to the first; a socket left by
// a crashed instance does not keep the next start from becoming the first; and the real program
// does the same across two processes, saying on the terminal where a later start went, with its
// data and settings folders private, and takes two starts on one data folder for one application.
#include "ledgerwick/SingleInstance.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
QString uniqueKey()
{
    return QUuid::createUuid().toString();
}
} // namespace

TEST(SingleInstance, LaterStartHandsItsUrlToTheFirstAsTyped)
{
    const QString key = uniqueKey();
    SingleInstance first({key});
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::activationRequested, [&](const QString& url) { received << url; });

    SingleInstance later({key});
    EXPECT_EQ(later.start("PenniWeave://LocalHost/open?amount=12,50"), SingleInstance::Role::Later);
    SingleInstance plain({key});
    EXPECT_EQ(plain.start({}), SingleInstance::Role::Later);
    EXPECT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{"PenniWeave://LocalHost/open?amount=12,50", ""}));

    SingleInstance otherUserConfig({uniqueKey()});
    EXPECT_EQ(otherUserConfig.start({}), SingleInstance::Role::First);
}

TEST(SingleInstance, CutOffMessageIsNotDelivered)
{
    const QString key = uniqueKey();
    SingleInstance first({key});
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::activationRequested, [&](const QString& url) { received << url; });

    QLocalSocket broken; // a sender that died in the middle of its line
    broken.connectToServer(first.socketName());
    ASSERT_TRUE(broken.waitForConnected(1000));
    broken.write("penniweave://localhost/open?amount=12");
    broken.waitForBytesWritten(1000);
    broken.disconnectFromServer();
    SingleInstance later({key});
    EXPECT_EQ(later.start("penniweave://localhost/open?amount=125"), SingleInstance::Role::Later);

    EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    spinEventLoop(50);
    EXPECT_EQ(received, QStringList{"penniweave://localhost/open?amount=125"});
}

TEST(SingleInstance, SocketLeftByACrashedInstanceIsTakenOver)
{
    SingleInstance next({uniqueKey()});
    // A bound socket nobody listens on: what a killed instance leaves behind.
    const QByteArray path = QFile::encodeName(next.socketName());
    ASSERT_LT(path.size(), 100);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(next.socketName()));

    EXPECT_EQ(next.start({}), SingleInstance::Role::First);
}

namespace {
// The real program, started with these options on the offscreen platform.
class Program {
public:
    explicit Program(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(LEDGERWICK_BINARY, arguments);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(30000);
        }
    }

    // Until the program has said `text` on its terminal.
    bool says(const QByteArray& text)
    {
        return waitUntil(
            [&] {
                output += process.readAllStandardError();
                return output.contains(text);
            },
            30000);
    }
    // Until a later start has ended by itself, having handed over to the first: true when it has.
    bool handsOver()
    {
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000))
            return false;
        output += process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QProcess process;
    QByteArray output;
};
} // namespace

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
    const auto options = [&](const char* config, const char* data) {
        return QStringList{"--config-dir", folders.file(config), "--data-dir", folders.file(data)};
    };

    Program first(options("settings", "data"));
    ASSERT_TRUE(first.says("running as the first instance")) << first.output.constData();

    Program otherSettings(options("other settings", "data") + QStringList{"penniweave://localhost/open?amount=4"});
    EXPECT_TRUE(otherSettings.handsOver()) << otherSettings.output.constData();
    EXPECT_TRUE(otherSettings.output.contains("already running; the link was handed to it"));
    EXPECT_TRUE(first.says("activated with URL \"penniweave://localhost/open?amount=4\"")) << first.output.constData();

    Program elsewhere(options("third settings", "other data"));
    EXPECT_TRUE(elsewhere.says("running as the first instance")) << elsewhere.output.constData();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}
