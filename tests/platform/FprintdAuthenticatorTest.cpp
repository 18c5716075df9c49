// The fingerprint daemon as the desktop authenticator meets it, on a bus of the test's own
// (dbus-daemon) with a stand-in daemon served by the main thread: whether a finger can be
// checked, answered without the main thread waiting (a blocking call could not be served and
// would time out as "cannot"), no daemon or no enrolled finger, and a check with either verdict.
#include "platform/FprintdAuthenticator.h"
#include "support/EventLoop.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const QString serviceName = QStringLiteral("net.reactivated.Fprint");
const QString managerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString devicePath = QStringLiteral("/net/reactivated/Fprint/Device/0");

class FakeManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Manager")
public slots:
    QDBusObjectPath GetDefaultDevice() { return QDBusObjectPath(devicePath); }
};

class FakeDevice final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Device")
public:
    QStringList enrolled{QStringLiteral("right-index-finger")};
    QString verdict = QStringLiteral("verify-match");

public slots:
    QStringList ListEnrolledFingers(const QString&) { return enrolled; }
    void Claim(const QString&) { }
    void VerifyStart(const QString&)
    {
        QTimer::singleShot(0, this, [this] { emit VerifyStatus(verdict, true); });
    }
    void VerifyStop() { }
    void Release() { }

signals:
    void VerifyStatus(const QString& result, bool done);
};

class FprintdAuthenticatorTest : public testing::Test {
protected:
    // One bus for the program, named as the system bus before anything connects to that.
    static void SetUpTestSuite()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        bus_ = new QProcess;
        bus_->start(daemon,
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus_->waitForReadyRead(30000))
            return;
        address_ = QString::fromUtf8(bus_->readLine()).trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    }

    static void TearDownTestSuite()
    {
        if (!bus_)
            return;
        bus_->kill();
        bus_->waitForFinished();
        delete bus_;
        bus_ = nullptr;
    }

    void SetUp() override
    {
        if (address_.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a bus with";
    }

    void TearDown() override
    {
        if (daemonSide_) {
            daemonSide_->unregisterService(serviceName);
            daemonSide_.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-fprintd"));
        }
    }

    // The stand-in daemon on the bus, served by this (the main) thread.
    void startDaemon()
    {
        daemonSide_ =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("fake-fprintd")));
        ASSERT_TRUE(daemonSide_->isConnected());
        ASSERT_TRUE(daemonSide_->registerObject(managerPath, &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(daemonSide_->registerObject(devicePath, &device,
                                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(daemonSide_->registerService(serviceName));
    }

    // What the authenticator answered; none while it has not.
    std::optional<bool> askCanEvaluate()
    {
        std::optional<bool> answer;
        QObject context;
        authenticator.canEvaluatePolicy(&context, [&answer](bool canEvaluate) { answer = canEvaluate; });
        EXPECT_FALSE(answer.has_value()) << "answered before the call returned";
        waitUntil([&] { return answer.has_value(); });
        return answer;
    }

    static QProcess* bus_;
    static QString address_;
    FakeManager manager;
    FakeDevice device;
    FprintdAuthenticator authenticator;

private:
    std::unique_ptr<QDBusConnection> daemonSide_;
};

QProcess* FprintdAuthenticatorTest::bus_ = nullptr;
QString FprintdAuthenticatorTest::address_;

TEST_F(FprintdAuthenticatorTest, AReaderIsUsableOnlyWithAnEnrolledFingerAndTheMainThreadNeverWaits)
{
    EXPECT_EQ(askCanEvaluate(), false) << "no daemon on the bus";
    startDaemon();
    EXPECT_EQ(askCanEvaluate(), true);
    device.enrolled.clear();
    EXPECT_EQ(askCanEvaluate(), false) << "no finger enrolled";
}

TEST_F(FprintdAuthenticatorTest, ACheckEndsWithTheReadersVerdict)
{
    startDaemon();
    const struct {
        const char* verdict;
        Authenticator::Result result;
    } cases[] = {
        {"verify-match", Authenticator::Result::success},
        {"verify-no-match", Authenticator::Result::authenticationFailed},
        {"verify-unknown-error", Authenticator::Result::otherFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        device.verdict = QString::fromLatin1(c.verdict);
        std::optional<Authenticator::Result> result;
        authenticator.evaluatePolicy(QStringLiteral("Please authorize"),
                                     [&result](Authenticator::Result r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.result);
    }
}

} // namespace

#include "FprintdAuthenticatorTest.moc"
