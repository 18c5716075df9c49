// One instance per user: a later start hands its URL, unchanged, to the first; a socket left by
// a crashed instance does not keep the next start from becoming the first; and the real program
// does the same across two processes, saying on the terminal where a later start went, with its
// data and settings folders private.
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
    SingleInstance first(key);
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::activationRequested, [&](const QString& url) { received << url; });

    SingleInstance later(key);
    EXPECT_EQ(later.start("PenniWeave://LocalHost/open?amount=12,50"), SingleInstance::Role::Later);
    SingleInstance plain(key);
    EXPECT_EQ(plain.start({}), SingleInstance::Role::Later);
    EXPECT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{"PenniWeave://LocalHost/open?amount=12,50", ""}));

    SingleInstance otherUserConfig(uniqueKey());
    EXPECT_EQ(otherUserConfig.start({}), SingleInstance::Role::First);
}

TEST(SingleInstance, CutOffMessageIsNotDelivered)
{
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::activationRequested, [&](const QString& url) { received << url; });

    QLocalSocket broken; // a sender that died in the middle of its line
    broken.connectToServer(first.socketName());
    ASSERT_TRUE(broken.waitForConnected(1000));
    broken.write("penniweave://localhost/open?amount=12");
    broken.waitForBytesWritten(1000);
    broken.disconnectFromServer();
    SingleInstance later(key);
    EXPECT_EQ(later.start("penniweave://localhost/open?amount=125"), SingleInstance::Role::Later);

    EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    spinEventLoop(50);
    EXPECT_EQ(received, QStringList{"penniweave://localhost/open?amount=125"});
}

TEST(SingleInstance, SocketLeftByACrashedInstanceIsTakenOver)
{
    SingleInstance next(uniqueKey());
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

TEST(SingleInstance, SecondProgramDeliversItsUrlToTheFirstProgram)
{
    ScratchDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const QStringList common = {"--config-dir", config.path(), "--data-dir", config.file("data")};

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(LEDGERWICK_BINARY, common);
    QByteArray firstOutput;
    auto firstSays = [&](const QByteArray& text) {
        return waitUntil(
            [&] {
                firstOutput += first.readAllStandardError();
                return firstOutput.contains(text);
            },
            30000);
    };
    ASSERT_TRUE(firstSays("running as the first instance")) << firstOutput.constData();

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(LEDGERWICK_BINARY, common + QStringList{"penniweave://LocalHost/open?amount=7"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_TRUE(firstSays("activated with URL \"penniweave://LocalHost/open?amount=7\"")) << firstOutput.constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(second.readAllStandardError().contains("already running; the link was handed to it"));

    // A plain second start says so on the terminal, and the first comes to the front.
    QProcess plain;
    plain.setProcessEnvironment(environment);
    plain.start(LEDGERWICK_BINARY, common);
    ASSERT_TRUE(plain.waitForFinished(30000));
    EXPECT_EQ(plain.exitCode(), 0);
    EXPECT_TRUE(plain.readAllStandardError().contains("already running; its window was asked to come to the front"));
    EXPECT_TRUE(firstSays("activated with URL \"\"")) << firstOutput.constData();

    // The first start made its data and settings folders the user's alone.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& folder : {config.file("ledgerwick"), config.file("data/ledgerwick"), config.file("data")}) {
        ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions()) << folder.toStdString();
    }

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
}
