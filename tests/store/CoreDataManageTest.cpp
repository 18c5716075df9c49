// The engine's manager and its current user: login flags, users created from ident strings,
// the local login against the salted hash, and clearing a user's data.
#include "EngineStoreFixture.h"

#include "fakes/InMemoryKeychain.h"
#include "store/entities/ChangeListCD.h"
#include "store/sqlite/StoreFile.h"

namespace {

// count opens a new connection to the store file in the fixture's directory and reads one integer
// from the given query.
class CoreDataManageTest : public EngineStoreFixture {
protected:
    qint64 count(const char* sql)
    {
        return StoreFile::connect(dir.path()).value()->scalarInteger(QString::fromLatin1(sql)).value();
    }
};

} // namespace

// Switching to user 888 leaves it as the only authorized and last user, and the previous current
// user loses both flags. Taking the user off leaves id 0, a restricted state and a last-user id of
// 0.
TEST_F(CoreDataManageTest, onlyTheLatestCurrentUserIsLoggedInAndLast)
{
    const qint64 first = manager.userID();
    ASSERT_OK(manager.setCurrentUserByIdentString(User::getStringIdFromInt(888)));
    EXPECT_EQ(manager.lastUserID().value(), 888);
    auto previous = manager.userByID(first).value();
    ASSERT_TRUE(previous);
    EXPECT_FALSE(previous->isLast);
    EXPECT_FALSE(previous->isAutorized);
    EXPECT_TRUE(manager.userByID(888).value()->isAutorized);

    ASSERT_OK(manager.takeOffCurrentUser());
    EXPECT_EQ(manager.userID(), 0);
    EXPECT_TRUE(manager.isCurrentUserRestricted());
    EXPECT_EQ(manager.lastUserID().value(), 0);
}

// The call returns true only when it created the user, so a second call with the same string
// returns false. A newly created user starts flagged isNonCorrectBalanced.
TEST_F(CoreDataManageTest, anIdentStringCreatesItsUserOnce)
{
    const QString ident = QStringLiteral("1000000012345");
    auto created = manager.setCurrentUserByIdentString(ident);
    ASSERT_OK(created);
    EXPECT_TRUE(created.value());
    EXPECT_TRUE(manager.currentUser()->isNonCorrectBalanced);
    EXPECT_EQ(manager.userIdentString(), ident);
    EXPECT_FALSE(manager.setCurrentUserByIdentString(ident).value());
    EXPECT_FALSE(manager.currentFamily().value()); // a new user has no family yet
}

TEST_F(CoreDataManageTest, theLocalLoginChecksTheSaltedHash)
{
    InMemoryKeychain keychain;
    ASSERT_OK(manager.setUserEmailPassword("a@example.org", "s3cret"));
    EXPECT_TRUE(manager.userByEmailPassword("a@example.org", "s3cret").value());
    EXPECT_FALSE(manager.userByEmailPassword("a@example.org", "wrong").value());
    // No stored hash may contain the password as plain text.
    EXPECT_EQ(count("SELECT count(*) FROM \"User\" WHERE \"passHash\" LIKE '%s3cret%'"), 0);
}

// The change-log row of user 999 must survive while the current user's row goes. Both the tag of
// family 5 from the server list and the locally inserted tag must be gone from Tags.
TEST_F(CoreDataManageTest, clearingTheUserRemovesFamilyDataTagsAndOwnChangeLogOnly)
{
    addPlaces({10});
    addCurrencies({1});
    importRecords({record(60001, -500, 10, 1)});
    ASSERT_OK(ServerListApply(manager).setTagList({QVariantMap{{"id", "3"}, {"family_id", "5"}}}));
    Tags foreign; // another user's tag of another family
    foreign.moId = 4;
    ASSERT_OK(manager.insert(foreign));
    for (qint64 owner : {qint64(userId), qint64(999)}) {
        ChangeListCD row;
        row.objectId = 1;
        row.userId = owner;
        ASSERT_OK(manager.insert(row));
    }
    // The inserted rows are saved before clearing, so the clearing has stored rows to remove.
    ASSERT_OK(manager.saveData());

    ASSERT_OK(manager.clearCurrentUserData());
    EXPECT_EQ(manager.userID(), 0);
    // Every listed table must end empty, User included, so even the current user's own row is
    // gone.
    for (const char* table : {"Family", "User", "Record", "SavedBalance", "Tags", "Currency", "MyObject"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toLatin1().constData()), 0) << table;
    EXPECT_EQ(count("SELECT count(*) FROM \"ChangeListCD\" WHERE \"userId\" = 999"), 1);
}
