// The desktop keyring backend where no keyring answers (no session bus): every call fails,
// from the main thread and from a queue alike, and the secret is written nowhere else.
#include "platform/QtKeychainBackend.h"
#include "platform/DispatchQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
const QString secret = QStringLiteral("pa55-never-in-clear");

// The places a plaintext fallback would write to: the user's config and data locations.
bool anyUserFileHolds(const QByteArray& needle)
{
    for (auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        QDirIterator it(QStandardPaths::writableLocation(location), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
                return true;
        }
    }
    return false;
}

class QtKeychainWithoutKeyring : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Point the session bus at nothing, whatever the machine running the tests has.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ledgerwick-test-bus");
    }
    QtKeychainBackend backend;
};
} // namespace

TEST_F(QtKeychainWithoutKeyring, EveryCallFailsFromTheMainThread)
{
    EXPECT_FALSE(backend.store("Ledgerwick", "user@example.org", secret));
    EXPECT_EQ(backend.read("Ledgerwick", "user@example.org"), std::nullopt);
    EXPECT_FALSE(backend.remove("Ledgerwick", "user@example.org"));
}

TEST_F(QtKeychainWithoutKeyring, CallsFromAQueueFailToo)
{
    DispatchQueue worker("caller");
    bool stored = true;
    std::optional<QString> read = QString("stale");
    worker.sync([&] {
        stored = backend.store("Ledgerwick", "other@example.org", secret);
        read = backend.read("Ledgerwick", "other@example.org");
    });
    EXPECT_FALSE(stored);
    EXPECT_EQ(read, std::nullopt);
}

TEST_F(QtKeychainWithoutKeyring, NoPlaintextCopyIsLeftBehind)
{
    ASSERT_FALSE(backend.store("Ledgerwick", "user@example.org", secret));
    EXPECT_FALSE(anyUserFileHolds(secret.toUtf8()));
}
