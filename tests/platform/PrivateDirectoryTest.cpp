// Folders for the user's data and settings: every folder made on the way is the owner's alone,
// folders that existed are left as they were, and the application's own folder is tightened
// even when an older start made it open to everyone.
#include "platform/PrivateDirectory.h"
#include "support/ScratchDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions openToAll =
    ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

QFileDevice::Permissions modeOf(const QString& path)
{
    // The user's own bits are reported twice by Qt; the owner's and the others' are what matter.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST(PrivateDirectory, MadeFoldersAreOwnerOnlyAndExistingOnesAreLeftAlone)
{
    ScratchDir scratch;
    const QString existing = scratch.file("shared");
    ASSERT_TRUE(QDir().mkdir(existing, openToAll));
    const QString deep = existing + "/ledgerwick/data";

    ASSERT_TRUE(PrivateDirectory::make(deep));
    EXPECT_EQ(modeOf(existing + "/ledgerwick"), ownerOnly);
    EXPECT_EQ(modeOf(deep), ownerOnly);
    EXPECT_EQ(modeOf(existing), openToAll) << "a folder that was there is not ours to change";
    EXPECT_TRUE(PrivateDirectory::make(deep)) << "making it again is fine";

    ASSERT_TRUE(QFile::setPermissions(deep, openToAll)); // as an older start left it
    ASSERT_TRUE(PrivateDirectory::makeOwn(deep));
    EXPECT_EQ(modeOf(deep), ownerOnly);
    EXPECT_EQ(modeOf(existing), openToAll);

    // A folder the owner made read-only stays read-only, also for root.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(deep, readOnly | QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_TRUE(PrivateDirectory::makeOwn(deep));
    EXPECT_EQ(modeOf(deep), readOnly);
    ASSERT_TRUE(QFile::setPermissions(deep, ownerOnly));
}

TEST(PrivateDirectory, APathBlockedByAFileIsRefused)
{
    ScratchDir scratch;
    QFile blocker(scratch.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(PrivateDirectory::make(scratch.file("file/below")));
    EXPECT_FALSE(PrivateDirectory::makeOwn(scratch.file("file")));
}

} // namespace
