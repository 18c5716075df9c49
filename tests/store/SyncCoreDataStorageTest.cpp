// The writer singleton's own operations: the restricted-access flag, the place lookup for the
// operation screens, deletion by store identifier and the place upsert from a server dictionary.
#include "WriterFixture.h"

#include "fakes/RecordingAlertPresenter.h"
#include "platform/DispatchQueue.h"
#include "platform/Localization.h"
#include "support/EventLoop.h"

namespace {

using SyncCoreDataStorageTest = WriterFixture;

} // namespace

// Calling the accessor twice must give the same address, and the queue it owns carries the fixed
// label the test compares, so every caller shares one writer and one queue.
TEST_F(SyncCoreDataStorageTest, sharedWriterIsOneInstanceOnItsOwnQueue)
{
    SyncCoreDataStorage& shared = SyncCoreDataStorage::sharedSyncCoreData();
    EXPECT_EQ(&shared, &SyncCoreDataStorage::sharedSyncCoreData());
    EXPECT_EQ(shared.storageQueue()->label(), QLatin1String("SyncCoreDataStorage"));
}

// The flag is read from the row of the current user. It is false in the fixture's store and true
// once the column is set. It is false again when the current ident names user 8, which has no row,
// so a missing user reads as no access rather than as an error.
TEST_F(SyncCoreDataStorageTest, rightAccessIsTheCurrentUsersFlag)
{
    EXPECT_FALSE(writer->userRightAccess());
    ASSERT_TRUE(connection().exec("UPDATE \"User\" SET \"rightAccess\" = 1"));
    EXPECT_TRUE(writer->userRightAccess());
    setCurrentUserIdentString(User::getStringIdFromInt(8)); // not in the store
    EXPECT_FALSE(writer->userRightAccess());
}

// An unknown key gives an empty optional, not a failed result. A found place also carries the
// family of the current user, so callers need no second lookup.
TEST_F(SyncCoreDataStorageTest, placeLookupCarriesTheCurrentFamily)
{
    EXPECT_FALSE(writer->getRepositoryById(999));
    const auto place = writer->getRepositoryById(101);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->pk_budget_object, 101);
    EXPECT_EQ(place->budget_family_id, familyId);
}

TEST_F(SyncCoreDataStorageTest, newPlaceFromTheServerConnectsWhatWaitedForIt)
{
    // Two records and two saved balances imported before their place 103 existed.
    const qint64 recordPk = writer->addNewRecordByRecordObject(expense(-2)).value();
    // Clearing the record's place link and pointing accountId and two saved balances at id 103
    // rebuilds the state of rows that were imported before their place arrived.
    ASSERT_TRUE(connection().exec("UPDATE \"Record\" SET \"account\" = NULL, \"accountId\" = 103;"
                                  "INSERT INTO \"SavedBalance\" (\"familyID\", \"repositiryID\", \"currencyID\") "
                                  "VALUES (1, 103, 301), (1, 103, 302)"));
    const QVariantMap dictionary{{"id", "103"}, {"name", "Card"}, {"is_hidden", "f"}, {"sort", "4"}};
    // With a new id the upsert creates the place and links the waiting record. It links only the
    // first waiting saved balance by pk order. It then counts the record into the 103/301 balance,
    // which the last check reads as -2.
    ASSERT_STORE_OK(writer->setOrUpdatePlaceList(dictionary));
    const auto created = EntityTable<MyObject>::first(connection(), "WHERE \"moId\" = 103").value().value();
    EXPECT_EQ(created.name, QLatin1String("Card"));
    EXPECT_EQ(created.objectType, placeTypePk);
    EXPECT_EQ(EntityTable<Record>::byKey(connection(), recordPk).value()->account, created.pk);
    const auto waiting =
        EntityTable<SavedBalance>::select(connection(), "WHERE \"repositiryID\" = 103 ORDER BY \"pk\"").value();
    EXPECT_EQ(waiting[0].repository, created.pk);
    EXPECT_FALSE(waiting[1].repository); // only the first
    EXPECT_DOUBLE_EQ(balanceOf(103, 301), -2.0); // the record counts from now on

    // The same id again updates the place in place.
    ASSERT_STORE_OK(writer->setOrUpdatePlaceList({{"id", "103"}, {"name", "Visa"}}));
    // Exactly one row with moId 103 after the second call shows that the id matched the existing
    // place and no second row was inserted.
    EXPECT_EQ(EntityTable<MyObject>::select(connection(), "WHERE \"moId\" = 103").value().size(), 1u);
    EXPECT_EQ(EntityTable<MyObject>::byKey(connection(), created.pk).value()->name, QLatin1String("Visa"));

    // Deletion takes an entity name and a primary key. A name the store does not know is refused
    // with unknownEntity.
    ASSERT_STORE_OK(writer->deleteManagedObjectByID({QStringLiteral("MyObject"), created.pk}));
    EXPECT_FALSE(EntityTable<MyObject>::byKey(connection(), created.pk).value());
    EXPECT_EQ(writer->deleteManagedObjectByID({QStringLiteral("Nope"), 1}).error().code, StoreError::unknownEntity);
}

TEST_F(SyncCoreDataStorageTest, listReadsAnswerRowsInOrderAndAlertWhenTheReadFails)
{
    RecordingAlertPresenter alerts;
    // The reads run inside the block given to dispatchBlock. The alert they raise is awaited
    // afterwards with waitUntil, so the test makes no assumption about when it is shown.
    writer->dispatchBlock([&] {
        // The filter text follows the table's select, and ?1 binds the first value in the list.
        // Descending moId puts 102 first of the two places.
        auto places = writer->getFetchedEntitiesWithPredicateWithSorting<MyObject>(
            "WHERE \"objectType\" = ?1 ORDER BY \"moId\" DESC", {placeTypePk});
        ASSERT_STORE_OK(places);
        ASSERT_EQ(places.value().size(), 2u);
        EXPECT_EQ(places.value()[0].moId, 102);
        EXPECT_TRUE(writer->getFetchedEntitiesWithPredicateWithSorting<MyObject>("WHERE \"moId\" = 5").value().empty());
        // A filter SQLite cannot run fails like a broken read.
        EXPECT_FALSE(writer->getFetchedEntitiesWithPredicateWithSorting<MyObject>("WHERE no_such_function(1)"));
    });
    // A failing read returns an error and also asks the presenter to show an alert, so the test
    // polls until one has been recorded.
    ASSERT_TRUE(waitUntil([&] { return !alerts.all().empty(); }));
    const AlertRequest& shown = alerts.alert(alerts.all().front());
    EXPECT_EQ(shown.title, Localized(QStringLiteral("Замечание")));
    // Only the prefix is compared, so the error wording after it may vary.
    EXPECT_TRUE(shown.message.startsWith(QLatin1String("Error in retrieving sms records: ")));
}
