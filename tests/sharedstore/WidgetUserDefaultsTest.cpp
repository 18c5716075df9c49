// The widget's view of who is logged in and which language to show, as the application's
// current-user setters and the settings leave it, and a store that cannot be read.
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "entry/sharedstore/FastOperationDTOs.h"
#include "foundation/GlobalState.h"
#include "platform/AppGroupStore.h"
#include "support/UnreadableFile.h"

#include <gtest/gtest.h>

namespace {

const QString user = QStringLiteral("1000000000539");

// Reads one key straight from the shared store; when the store cannot be read, an empty map is
// used, so the result is an invalid QVariant.
QVariant stored(const QString& key)
{
    return AppGroupStore::shared().values().value_or(QVariantMap()).value(key);
}

class WidgetUserDefaultsTest : public testing::Test {
protected:
    // The widget is linked to the current-user setters first, then the store is emptied so no user
    // or language from an earlier test remains.
    void SetUp() override
    {
        initGlobalState();
        WidgetUserDefaults::followCurrentUser();
        AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
    }
    // Clears the receiver so later tests no longer drive this widget state through the
    // current-user setters.
    void TearDown() override { setLoggedUserIdReceiver({}); }
};

TEST_F(WidgetUserDefaultsTest, FollowsLoginAndLogout)
{
    EXPECT_FALSE(WidgetUserDefaults::logged());
    setCurrentUserIdentString(user);
    EXPECT_EQ(WidgetUserDefaults::loggedUserId(), user);
    EXPECT_TRUE(WidgetUserDefaults::logged());

    setCurrentUserIdentString(QString()); // not a logout: the widget keeps its user
    EXPECT_EQ(WidgetUserDefaults::loggedUserId(), user);

    resetCurrentUserState();
    EXPECT_FALSE(stored(QStringLiteral("loggedUserId")).isValid());
    EXPECT_FALSE(WidgetUserDefaults::logged());
}

TEST_F(WidgetUserDefaultsTest, TheApplicationsLanguageStaysAcrossALogout)
{
    // With an empty store the language is "ru".
    EXPECT_EQ(WidgetUserDefaults::language(), QStringLiteral("ru"));
    WidgetUserDefaults::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(stored(QStringLiteral("language")).toString(), QStringLiteral("en"));
    // Back to "ru" so that the logged-in part begins from the default language.
    WidgetUserDefaults::setLanguage(QStringLiteral("ru"));

    // Changed to English in the settings while logged in, then a logout: the widget stays in English.
    WidgetUserDefaults::setLoggedUserId(user);
    WidgetUserDefaults::setLanguage(QStringLiteral("en"));
    // While a user is logged in, the language is also written into that user's own dictionary.
    EXPECT_EQ(WidgetUserDefaults::userDictionary()->value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(WidgetUserDefaults::language(), QStringLiteral("en"));
    resetCurrentUserState();
    EXPECT_FALSE(WidgetUserDefaults::logged());
    EXPECT_EQ(WidgetUserDefaults::language(), QStringLiteral("en"));
}

TEST_F(WidgetUserDefaultsTest, UserDictionaryKeepsOtherKeys)
{
    // With nobody logged in, the update has no dictionary to write to; the check confirms that
    // nothing was stored under an empty key.
    WidgetUserDefaults::updateUserDictionaryForKey(QStringLiteral("x"), QStringLiteral("payments"));
    EXPECT_FALSE(stored(QString()).isValid()); // nobody logged in: nothing
    WidgetUserDefaults::setLoggedUserId(user);
    // Seeds the user's dictionary directly, so the updates below must keep or remove an existing
    // key.
    AppGroupStore::shared().setValue(user, QVariantMap{{QStringLiteral("FastOperations"), QVariantList{1, 2}}});
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{3}, QStringLiteral("payments"));
    // An invalid QVariant removes the key, so only payments remains.
    WidgetUserDefaults::updateUserDictionaryForKey(QVariant(), QStringLiteral("FastOperations"));
    EXPECT_EQ(WidgetUserDefaults::userDictionary(), (QVariantMap{{QStringLiteral("payments"), QVariantList{3}}}));
}

TEST_F(WidgetUserDefaultsTest, AStoreThatCannotBeReadIsNotTakenForAnEmptyOne)
{
    WidgetUserDefaults::setLoggedUserId(user);
    // The store file stays unreadable while this object exists.
    const UnreadableFile unreadable(AppGroupStore::sharedPath());

    // Every read gives no value instead of an empty one, and the language falls back to "ru".
    EXPECT_FALSE(WidgetUserDefaults::loggedUserId().has_value());
    EXPECT_FALSE(WidgetUserDefaults::userDictionary().has_value());
    EXPECT_FALSE(FastOperationDTOs::storedPayments().has_value());
    EXPECT_FALSE(WidgetUserDefaults::logged());
    EXPECT_EQ(WidgetUserDefaults::language(), QStringLiteral("ru"));
    // An update on a store that cannot be read is refused, and the file is left exactly as it was.
    EXPECT_FALSE(WidgetUserDefaults::updateUserDictionary([](QVariantMap& u) { u.clear(); }));
    EXPECT_TRUE(unreadable.untouched());
}

} // namespace
