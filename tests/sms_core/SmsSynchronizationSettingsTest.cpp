// The SMS import settings: loading from the per-user dictionary with the store's checks,
// writing back, the derived flags and the reset at logout.
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "smsimport/core/SmsSettingsCatalog.h"

#include <gtest/gtest.h>

namespace {

// The account whose per-user dictionary each test starts from empty; SetUp also makes it the
// current user.
const QString user = QStringLiteral("1000000000539");

// Answers the settings' visibility questions from plain lists that a test may edit before
// reloading; whenAnswering runs the questions at once.
class FakeCatalog final : public SmsSettingsCatalog {
public:
    void whenAnswering(std::function<void()> questions) const override { questions(); }
    // A place in either list passes this check, but visiblePlaces offers only `places`, so 40 is
    // accepted when stored yet never chosen as a default.
    bool isVisiblePlace(qint64 id) const override { return places.contains(id) || hiddenDebtPlaces.contains(id); }
    QList<qint64> visiblePlaces() const override { return places; }
    bool isVisibleCategory(qint64 id) const override { return categories.contains(id); }
    std::optional<qint64> anyVisibleCategory() const override { return firstOf(categories); }
    bool isVisibleSource(qint64 id) const override { return sources.contains(id); }
    std::optional<qint64> anyVisibleSource() const override { return firstOf(sources); }

    QList<qint64> places{10, 20, 30};
    QList<qint64> hiddenDebtPlaces{40}; // visible, but a debt place: never offered
    QList<qint64> categories{5};
    QList<qint64> sources{7};

private:
    // Gives the first listed id, or nullopt for an empty list, which is how a test makes a
    // category or source unset.
    static std::optional<qint64> firstOf(const QList<qint64>& ids)
    {
        return ids.isEmpty() ? std::nullopt : std::optional<qint64>(ids.first());
    }
};

class SmsSettingsTest : public testing::Test {
protected:
    // Each test starts with nothing stored for the user, this fixture's catalog installed and the
    // user current.
    void SetUp() override
    {
        initGlobalState();
        UserStateDictionary::update(user, [](QVariantMap& state) { state.clear(); });
        SmsSynchronizationSettings::setCatalog(catalog);
        setCurrentUserIdentString(user);
    }
    // Detaches the fake so the shared settings object stops answering from a catalog this fixture
    // owns.
    void TearDown() override { SmsSynchronizationSettings::setCatalog(nullptr); }

    void store(const QVariantMap& values)
    {
        // insert merges: the named keys are overwritten and every other key the dictionary holds
        // stays.
        UserStateDictionary::update(user, [&](QVariantMap& state) { state.insert(values); });
    }

    std::shared_ptr<FakeCatalog> catalog = std::make_shared<FakeCatalog>();
    // The process-wide instance, so its values carry over between tests; each test calls reload or
    // a setter before checking.
    SmsSynchronizationSettings& settings = SmsSynchronizationSettings::shared();
};

TEST_F(SmsSettingsTest, NothingStoredGivesTheDefaultsAndWritesThemBack)
{
    // With an empty dictionary every value is a default: place is the first visible place, placeTo
    // the next one that differs from it, and category and source the first listed.
    settings.reload();
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(settings.place(), 10);
    EXPECT_EQ(settings.placeTo(), 20);
    EXPECT_EQ(settings.category(), 5);
    EXPECT_EQ(settings.source(), 7);
    EXPECT_EQ(settings.timezoneOffset(), 0);
    EXPECT_TRUE(settings.saveSmsToComment());

    const QVariantMap state = UserStateDictionary::dictionary(user);
    EXPECT_EQ(state.value("SmsSettingsPlace").toLongLong(), 10);
    EXPECT_EQ(state.value("SmsSettingsPlaceTo").toLongLong(), 20);
    EXPECT_FALSE(state.value("SmsSettingsEnabled").toBool());
    EXPECT_TRUE(state.value("SmsSettingsSaveSmsToComment").toBool());
    // Seven entries for the seven settings, all written back by reload into a dictionary that was
    // cleared.
    EXPECT_EQ(state.size(), 7);
}

TEST_F(SmsSettingsTest, StoredValuesThatStillExistAreKept)
{
    store({{"SmsSettingsEnabled", true},
           {"SmsSettingsPlace", 30},
           {"SmsSettingsPlaceTo", 10},
           {"SmsSettingsCategory", 5},
           {"SmsSettingsSource", 7},
           {"SmsSettingsTimezoneOffset", -2},
           {"SmsSettingsSaveSmsToComment", false},
           {"latestSmsText", "kept"}});
    settings.reload();
    EXPECT_TRUE(settings.enabled());
    EXPECT_EQ(settings.place(), 30);
    EXPECT_EQ(settings.placeTo(), 10);
    EXPECT_EQ(settings.timezoneOffset(), -2);
    EXPECT_FALSE(settings.saveSmsToComment());
    // Enabled, all four ids set and place 30 differing from placeTo 10, so remote synchronization
    // is on.
    EXPECT_TRUE(settings.remoteSynchronizationEnabled());
    // A key outside the settings survives reload's write-back.
    EXPECT_EQ(UserStateDictionary::value(user, "latestSmsText").toString(), QStringLiteral("kept"));
}

TEST_F(SmsSettingsTest, VanishedObjectsFallBack)
{
    // None of 99, 98 or 97 is in the fake catalog, so each id falls back.
    store(
        {{"SmsSettingsPlace", 99}, {"SmsSettingsPlaceTo", 99}, {"SmsSettingsCategory", 98}, {"SmsSettingsSource", 97}});
    settings.reload();
    EXPECT_EQ(settings.place(), 10); // a hidden place falls back to the first visible one
    EXPECT_EQ(settings.placeTo(), 20); // and the second place differs from it
    EXPECT_EQ(settings.category(), 5);
    EXPECT_EQ(settings.source(), 7);

    // Place 20 is kept; placeTo 20 equals it, so placeTo falls back to the first visible place
    // other than 20, which is 10.
    store({{"SmsSettingsPlace", 20}, {"SmsSettingsPlaceTo", 20}});
    settings.reload();
    EXPECT_EQ(settings.placeTo(), 10); // the same place twice is never loaded
}

TEST_F(SmsSettingsTest, EmptyStoreLeavesUnsetValues)
{
    // With one place only, place gets 10, no second place is left for placeTo, and the empty
    // category and source lists leave both unset.
    catalog->places = {10};
    catalog->categories.clear();
    catalog->sources.clear();
    settings.reload();
    EXPECT_EQ(settings.place(), 10);
    EXPECT_EQ(settings.placeTo(), SmsSynchronizationSettings::unset);
    EXPECT_EQ(settings.category(), SmsSynchronizationSettings::unset);
    EXPECT_EQ(settings.source(), SmsSynchronizationSettings::unset);

    // With no visible place left, place is expected to read 0 rather than keep the earlier 10.
    catalog->places.clear();
    settings.reload();
    EXPECT_EQ(settings.place(), 0);
}

TEST_F(SmsSettingsTest, WithoutTheStoreStoredIdsAreKept)
{
    // Without a catalog nothing is checked: the stored 99 and 98 are kept, the unstored placeTo
    // stays unset and the dictionary still holds 99.
    SmsSynchronizationSettings::setCatalog(nullptr);
    store({{"SmsSettingsPlace", 99}, {"SmsSettingsCategory", 98}});
    settings.reload();
    EXPECT_EQ(settings.place(), 99);
    EXPECT_EQ(settings.category(), 98);
    EXPECT_EQ(settings.placeTo(), SmsSynchronizationSettings::unset);
    EXPECT_EQ(UserStateDictionary::value(user, "SmsSettingsPlace").toLongLong(), 99);
}

TEST_F(SmsSettingsTest, RemoteSynchronizationNeedsEverythingSetAndNoCollision)
{
    settings.reload();
    settings.setEnabled(true);
    EXPECT_TRUE(settings.remoteSynchronizationEnabled());
    // The same id on both sides is a collision, which alone turns remote synchronization off.
    settings.setPlaceTo(settings.place());
    EXPECT_TRUE(settings.placeObjsCollision());
    EXPECT_FALSE(settings.remoteSynchronizationEnabled());
    settings.setPlaceTo(30);
    // Distinct places but an unset source: remote synchronization stays off.
    settings.setSource(SmsSynchronizationSettings::unset);
    EXPECT_FALSE(settings.placeObjsCollision());
    EXPECT_FALSE(settings.remoteSynchronizationEnabled());
    settings.setPlace(SmsSynchronizationSettings::unset);
    settings.setPlaceTo(SmsSynchronizationSettings::unset);
    EXPECT_FALSE(settings.placeObjsCollision()); // two unset places do not collide
}

TEST_F(SmsSettingsTest, LogoutResetsForNobodyWithoutWriting)
{
    settings.reload();
    // Logout puts the in-memory values back to enabled and unset ids, yet the 10 that reload wrote
    // stays in the dictionary.
    resetCurrentUserState();
    EXPECT_TRUE(settings.enabled());
    EXPECT_EQ(settings.place(), SmsSynchronizationSettings::unset);
    EXPECT_EQ(settings.placeTo(), SmsSynchronizationSettings::unset);
    EXPECT_EQ(settings.category(), SmsSynchronizationSettings::unset);
    EXPECT_EQ(settings.source(), SmsSynchronizationSettings::unset);
    EXPECT_EQ(UserStateDictionary::value(user, "SmsSettingsPlace").toLongLong(), 10); // not written
    EXPECT_FALSE(settings.remoteSynchronizationEnabled());
}

} // namespace
