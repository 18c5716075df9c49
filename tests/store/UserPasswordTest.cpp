// No password in the store: the hash checks the password, the keychain keeps it, and neither
// the store file nor its WAL ever holds its text.
#include "StoreFixture.h"

#include "fakes/InMemoryKeychain.h"
#include "store/common/BaseCoreDataManage.h"
#include "store/entities/UserPassword.h"

#include <QDirIterator>
#include <QFile>

TEST(UserPasswordTest, theHashChecksThePasswordAndIsSalted)
{
    const QString password = QStringLiteral("пароль-123");
    const QString hash = UserPassword::hash(password);
    EXPECT_TRUE(UserPassword::verify(hash, password));
    EXPECT_FALSE(UserPassword::verify(hash, QStringLiteral("пароль-124")));
    EXPECT_FALSE(UserPassword::verify(hash, QString()));
    EXPECT_NE(UserPassword::hash(password), hash);
    for (const char* broken : {"", "pbkdf2-sha256$0$AA==$AA==", "md5$1$AA==$AA==", "pbkdf2-sha256$x$y"})
        EXPECT_FALSE(UserPassword::verify(QLatin1String(broken), password)) << broken;
}

TEST(UserPasswordTest, rememberingKeepsTheSecretInTheKeychainOnly)
{
    InMemoryKeychain keychain;
    User user;
    user.mail = "demo@example.org";
    EXPECT_TRUE(UserPassword::remember(user, "s3cret"));
    EXPECT_TRUE(UserPassword::matches(user, "s3cret"));
    EXPECT_EQ(Keychain::read("demo@example.org"), QString("s3cret"));

    keychain.failing = true; // no keyring: the password is not remembered, the check still works
    EXPECT_FALSE(UserPassword::remember(user, "other"));
    EXPECT_TRUE(UserPassword::matches(user, "other"));

    // The demo account's built-in password is checked like any other but never remembered.
    keychain.failing = false;
    User demo;
    demo.moId = User::demoUserId;
    demo.mail = "demo@ledgerwick.example";
    EXPECT_TRUE(UserPassword::remember(demo, "zuqe"));
    EXPECT_TRUE(UserPassword::matches(demo, "zuqe"));
    EXPECT_EQ(Keychain::read("demo@ledgerwick.example"), std::nullopt);
}

TEST(UserPasswordTest, theStoreFilesNeverContainThePassword)
{
    InMemoryKeychain keychain;
    ScratchDir dir;
    const QString password = QStringLiteral("Very-Secret-Passw0rd");
    {
        BaseCoreDataManage manager(dir.path());
        User user;
        user.moId = 7;
        user.mail = "anna@example.org";
        UserPassword::remember(user, password);
        ASSERT_TRUE(manager.insert(user));
        ASSERT_TRUE(manager.saveData());
        user.isLast = true;
        ASSERT_TRUE(manager.update(user));
        ASSERT_TRUE(manager.saveData());
        // Checked while the connection is open, so the WAL still holds the pages.
        int files = 0;
        for (QDirIterator it(dir.path(), QDir::Files); it.hasNext();) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            ++files;
            EXPECT_FALSE(bytes.contains(password.toUtf8())) << file.fileName().toStdString();
            EXPECT_FALSE(
                bytes.contains(QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2)))
                << file.fileName().toStdString();
        }
        EXPECT_GE(files, 2); // the store and its WAL
    }
    EXPECT_EQ(Keychain::read("anna@example.org"), password);
}
