/*
 * Builds, before each test, the rows the writer needs to accept records, then sets the
 * process-wide current user and family and opens a SyncCoreDataStorage over the fixture directory
 * with its own UserDefaults file. Tests build inputs with expense and side, call the writer, and
 * read results straight from the tables through balances, records, links and changeLog. Each of
 * those reads is ordered by pk, so rows come back in insertion order. TearDown drops the writer
 * before resetting the current-user state that SetUp set.
 */
#pragma once
// A migrated store with one family (id 1) and its user (id 7, logged in), places 101 and 102,
// category 201, currencies 301 and 302, a clock standing at noon, and the writer on it.
#include "StoreFixture.h"
#include "fakes/ManualClock.h"
#include "foundation/GlobalState.h"
#include "platform/UserDefaults.h"
#include "store/entities/EntityTable.h"
#include "store/screens/SyncCoreDataStorage.h"

#include <map>
#include <tuple>

class WriterFixture : public StoreFixture {
protected:
    // These moIds are what records and the current-user state refer to, while each row's pk is
    // filled in by its insert and used for the links between rows.
    static constexpr qint64 userId = 7;
    static constexpr qint32 familyId = 1;

    void SetUp() override
    {
        StoreFixture::SetUp();
        Family family;
        family.moId = familyId;
        ASSERT_STORE_OK(EntityTable<Family>::insert(connection(), family));
        User user;
        user.moId = userId;
        // Linked by pk, which the insert above has just filled in on family.
        user.family = family.pk;
        ASSERT_STORE_OK(EntityTable<User>::insert(connection(), user));
        ObjectType places{0, ObjectType::repository, QStringLiteral("repository"), family.pk};
        ObjectType categories{0, ObjectType::category, QStringLiteral("category"), family.pk};
        ASSERT_STORE_OK(EntityTable<ObjectType>::insert(connection(), places));
        ASSERT_STORE_OK(EntityTable<ObjectType>::insert(connection(), categories));
        placeTypePk = places.pk;
        // Places 101 and 102 get the repository type and 201 gets the category type, matching the
        // repository_id and category_id that expense fills in.
        for (const auto& [moId, type] : {std::pair{101, places.pk}, {102, places.pk}, {201, categories.pk}}) {
            MyObject object;
            object.moId = moId;
            object.objectType = type;
            ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), object));
        }
        for (const qint32 moId : {301, 302}) {
            Currency currency;
            currency.moId = moId;
            currency.family = family.pk;
            ASSERT_STORE_OK(EntityTable<Currency>::insert(connection(), currency));
        }
        // Set before the writer is constructed; TearDown resets it only after the writer is gone.
        setCurrentUserIdentString(User::getStringIdFromInt(userId));
        setCurrentFamilyId(familyId);
        writer = std::make_unique<SyncCoreDataStorage>(dir.path());
        writer->setUserDefaults(&defaults);
    }

    void TearDown() override
    {
        // The writer goes first, while the current-user state it was made under is still in place.
        writer.reset();
        resetCurrentUserState();
    }

    // An expense of `sum` in place 101, category 201, currency 301, dated `date` (noon today
    // unless given).
    RecordObject expense(double sum, QDateTime date = {}) const
    {
        RecordObject o;
        o.repository_id = 101;
        o.category_id = 201;
        o.currency_id = 301;
        o.user_id = User::getStringIdFromInt(userId);
        // A default QDateTime is invalid, so leaving out date gives noon.
        o.date = date.isValid() ? date : noon;
        o.sum = sum;
        o.operation_type = Record::expense;
        return o;
    }

    // One side of a transfer from place `place` in `currency`.
    RecordObject side(qint32 place, qint32 counterPlace, qint32 currency, double sum) const
    {
        // Starts from an expense for the user and date, then category_id carries the counter place
        // instead of a category.
        RecordObject o = expense(sum);
        o.repository_id = place;
        o.category_id = counterPlace;
        o.currency_id = currency;
        o.operation_type = Record::transfer;
        return o;
    }

    using BalanceKey = std::tuple<qint32, qint32, qint32>; // family, place, currency
    std::map<BalanceKey, double> balances()
    {
        std::map<BalanceKey, double> all;
        // Rows are read in pk order, so if two rows share a key the later one is the one the map
        // keeps.
        const auto rows = EntityTable<SavedBalance>::select(connection(), "ORDER BY \"pk\"").value();
        for (const SavedBalance& b : rows)
            all[{b.familyID, b.repositiryID, b.currencyID}] = b.balance;
        return all;
    }

    // The saved balance of the family's place and currency; 0 when there is no row.
    double balanceOf(qint32 place, qint32 currency)
    {
        const auto all = balances();
        const auto found = all.find({familyId, place, currency});
        // A missing row reads as 0, so a place that was never written to looks the same as one
        // whose balance came to zero.
        return found == all.end() ? 0.0 : found->second;
    }

    std::vector<Record> records() { return EntityTable<Record>::select(connection(), "ORDER BY \"pk\"").value(); }
    std::vector<RecordLinks> links()
    {
        return EntityTable<RecordLinks>::select(connection(), "ORDER BY \"pk\"").value();
    }
    std::vector<ChangeListCD> changeLog()
    {
        return EntityTable<ChangeListCD>::select(connection(), "ORDER BY \"pk\"").value();
    }

    const QDateTime noon{QDate(2026, 3, 10), QTime(12, 0)};
    ManualClock clock{noon};
    UserDefaults defaults{dir.file("defaults.json")};
    // The pk of the repository ObjectType, for tests that need it; 0 until SetUp runs.
    qint64 placeTypePk = 0;
    std::unique_ptr<SyncCoreDataStorage> writer;
};
