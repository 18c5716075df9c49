// The entity tables: the schema matches the entity structs, relationships survive an id
// replacement, the id copies follow it, and the delete rules remove what goes with a row.
#include "EntityCompare.h"
#include "StoreFixture.h"

#include "store/entities/EntityTable.h"
#include "store/sqlite/StoreSchema.h"

namespace {

// Builds rows straight into the tables through EntityTable, with no engine in between.
class EntityStoreTest : public StoreFixture {
protected:
    template <class E> E add(E row)
    {
        // The insert writes the new key into row, and the returned copy carries it for use as a
        // foreign key.
        EXPECT_TRUE(EntityTable<E>::insert(connection(), row));
        return row;
    }

    template <class E> qint64 count()
    {
        return connection()
            .scalarInteger(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(EntityTable<E>::tableName()))
            .value();
    }

    // Precondition: the row is still stored, since the result is dereferenced without a check.
    template <class E> E reread(const E& row) { return *EntityTable<E>::byKey(connection(), row.pk).value(); }

    // A family with a user, a place, a category, a currency, a saved balance and two linked
    // records (a transfer), as the engine would store them.
    void makeFamily()
    {
        // The aggregates list fields in declaration order: 0 is the key the insert replaces, and
        // 12 is the family's moId.
        family = add(Family{0, 12, "Семья", "r1"});
        user = add(User{0, 539, "demo@example.org", {}, true, true, false, false, family.pk});
        ObjectType places = add(ObjectType{0, ObjectType::repository, "repository", family.pk});
        place = add(MyObject{0, 41, "Кошелёк", 0, false, false, false, 0, {}, 0, {}, places.pk});
        category = add(MyObject{0, 42, "Еда", 0, false, false, false, 0, {}, 0, {}, places.pk});
        rub = add(Currency{0, 43, "RUB", "", 1.0, true, false, false, family.pk});
        // Besides its relationships to rub and place, the balance holds 41 and 43, copies of the
        // place's and the currency's moIds.
        balance = add(SavedBalance{0, 0, -12.5, 12, 41, 43, rub.pk, place.pk});
        Record out;
        out.moId = 44;
        out.difference = -12.5;
        // accountId, objectId and currencyID copy the moIds 41, 42 and 43, and the id upkeep test
        // relies on them following a renumbering.
        out.accountId = 41;
        out.objectId = 42;
        out.currencyID = 43;
        out.account = place.pk;
        out.object = category.pk;
        out.currency = rub.pk;
        out.user = user.pk;
        // The incoming half copies every field, so both records point at the same place, category
        // and currency with opposite amounts.
        Record in = out;
        in.moId = 45;
        in.difference = 12.5;
        outgoing = add(out);
        incoming = add(in);
        link = add(RecordLinks{0, 0, RecordLinks::move, outgoing.pk, incoming.pk, family.pk});
    }

    Family family;
    User user;
    MyObject place, category;
    Currency rub;
    SavedBalance balance;
    Record outgoing, incoming;
    RecordLinks link;
};

template <class E> QStringList tableColumns(SqliteConnection& db)
{
    auto info = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(EntityTable<E>::tableName()));
    QStringList names;
    while (info.value().step().value())
        names.append(info.value().textAt(0));
    return names;
}

} // namespace

TEST_F(EntityStoreTest, theSchemaHasExactlyTheColumnsOfEveryEntity)
{
    // pk is prepended because the expected names leave out the key. The lists are compared in
    // order, so a column moved in the schema also fails.
    const auto check = [&](const QString& table, const QStringList& actual, QStringList expected) {
        expected.prepend("pk");
        EXPECT_EQ(actual, expected) << table.toStdString();
    };
    std::apply(
        [&](auto... tag) {
            (check(EntityTable<decltype(tag)>::tableName(), tableColumns<decltype(tag)>(connection()),
                   EntityTable<decltype(tag)>::columnNames()),
             ...);
        },
        std::tuple<Family, User, ObjectType, MyObject, Currency, Tags, Record, RecordLinks, SavedBalance, ChangeListCD,
                   SmsHistory, PurchaseGroup, Purchase>{});
    // When an entity is added, both the tuple above and this count must grow.
    EXPECT_EQ(StoreSchema::entityNames().size(), 13);
}

TEST_F(EntityStoreTest, updatesAndDeletesAddressTheInternalKey)
{
    makeFamily();
    Record changed = reread(outgoing);
    changed.moId = 60001; // the server's id replaces the client id
    changed.comment = "новый";
    // update finds the row by pk, so changing moId rewrites the same row rather than adding one.
    ASSERT_STORE_OK(EntityTable<Record>::update(connection(), changed));
    EXPECT_TRUE(sameRow(changed, reread(outgoing)));
    auto byMoId = EntityTable<Record>::byMoId(connection(), 60001);
    ASSERT_TRUE(byMoId.value());
    EXPECT_EQ(byMoId.value()->pk, outgoing.pk);
    // The link still joins the same two rows.
    EXPECT_EQ(reread(link).record1, outgoing.pk);
}

TEST_F(EntityStoreTest, idUpkeepCarriesAReplacedIdIntoEveryCopy)
{
    makeFamily();
    MyObject renumbered = place;
    renumbered.moId = 90041;
    ASSERT_STORE_OK(EntityTable<MyObject>::update(connection(), renumbered));
    // Renumbering the place in its own table leaves the copies alone; each upkeep call carries the
    // new moId into one kind of copy.
    ASSERT_STORE_OK(renumbered.updateRecordsAccountId(connection()));
    ASSERT_STORE_OK(renumbered.updateBalanceForRepositRepId(connection()));
    EXPECT_EQ(reread(outgoing).accountId, 90041);
    EXPECT_EQ(reread(incoming).accountId, 90041);
    EXPECT_EQ(reread(balance).repositiryID, 90041);
    EXPECT_EQ(reread(outgoing).objectId, 42); // the category is another object

    MyObject food = category;
    food.moId = 90042;
    // food is never written back with update, yet its records get 90042, so the new id comes from
    // the object in hand.
    ASSERT_STORE_OK(food.updateRecordsObjectId(connection()));
    EXPECT_EQ(reread(outgoing).objectId, 90042);

    Currency money = rub;
    money.moId = 90043;
    ASSERT_STORE_OK(money.updateRecordsCurrencyId(connection()));
    ASSERT_STORE_OK(money.updateBalancesForCurrencyCurrencyId(connection()));
    EXPECT_EQ(reread(incoming).currencyID, 90043);
    EXPECT_EQ(reread(balance).currencyID, 90043);
}

TEST_F(EntityStoreTest, deletingALinkTakesBothRecords)
{
    makeFamily();
    // Both records go with the link, while the place and the category stay.
    ASSERT_STORE_OK(EntityTable<RecordLinks>::remove(connection(), link.pk));
    EXPECT_EQ(count<Record>(), 0);
    EXPECT_EQ(count<MyObject>(), 2);
}

TEST_F(EntityStoreTest, deletingACurrencyTakesItsRecordsAndBalances)
{
    makeFamily();
    // Records and balances that point at the currency go with it.
    ASSERT_STORE_OK(EntityTable<Currency>::remove(connection(), rub.pk));
    EXPECT_EQ(count<Record>(), 0);
    EXPECT_EQ(count<SavedBalance>(), 0);
    EXPECT_EQ(count<RecordLinks>(), 1); // the engine removes links itself, after taking back balances
}

TEST_F(EntityStoreTest, deletingAFamilyTakesEverythingItAndItsUsersOwn)
{
    makeFamily();
    // 539 is the user's moId copy, and the purchase reaches the family only through its group.
    PurchaseGroup group = add(PurchaseGroup{0, 50, "Дача", true, false, 539, family.pk});
    Purchase item;
    item.group = group.pk;
    add(item);
    add(Tags{0, 51, "отпуск", 0, false, true, user.pk, family.pk});
    // The SMS row hangs on a record, the user and the currency, and the family deletion removes
    // each of them.
    add(SmsHistory{0, 52, {}, "QR:t=1", 0, true, 0, 0.0, 0, outgoing.pk, user.pk, rub.pk});
    ChangeListCD entry;
    entry.userId = 539;
    // The entry holds the user only as the number 539, with no relationship set.
    add(entry);
    ASSERT_STORE_OK(EntityTable<Family>::remove(connection(), family.pk));
    EXPECT_EQ(count<User>() + count<ObjectType>() + count<MyObject>() + count<Currency>() + count<Record>() +
                  count<RecordLinks>() + count<SavedBalance>() + count<Tags>() + count<SmsHistory>() +
                  count<PurchaseGroup>() + count<Purchase>(),
              0);
    EXPECT_EQ(count<ChangeListCD>(), 1); // the engine deletes change-log entries itself
}

TEST_F(EntityStoreTest, thereIsOneSavedBalancePerPlaceAndCurrency)
{
    makeFamily();
    SavedBalance twin = balance;
    // The copy repeats every field of the stored balance, including its place and currency, so the
    // insert is refused.
    EXPECT_FALSE(EntityTable<SavedBalance>::insert(connection(), twin));
}

TEST_F(EntityStoreTest, aRecordObjectBecomesARecordOnlyWhenItsRowsExist)
{
    makeFamily();
    struct Case {
        qint32 place, category, currency;
        const char* error;
    };
    // The ids are checked as account, then object, then currency, and only the first missing one
    // is named: {0,0,0} reports the account and {41,42,99} reports the currency.
    const Case cases[] = {
        {0, 0, 0, "Couldn't found an account with id 0"},
        {41, 0, 43, "Couldn't found an object with id 0"},
        {41, 42, 99, "Couldn't found an currency with id 99"},
        {77, 42, 43, "Couldn't found an account with id 77"},
        {41, 42, 43, nullptr},
    };
    for (const Case& c : cases) {
        RecordObject object;
        object.repository_id = c.place;
        object.category_id = c.category;
        object.currency_id = c.currency;
        object.sum = -3.5;
        object.is_duty = 1;
        object.operation_type = Record::expense;
        Record record;
        const StoreStatus made = record.setDataFromRecordObject(connection(), object);
        if (c.error) {
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error().code, StoreError::nullBundleRecord);
            EXPECT_EQ(made.error().message, QLatin1String(c.error));
            EXPECT_FALSE(record.account || record.object || record.currency); // nothing set
            continue;
        }
        ASSERT_STORE_OK(made);
        EXPECT_EQ(record.account, place.pk);
        EXPECT_EQ(record.object, category.pk);
        EXPECT_EQ(record.currency, rub.pk);
        // A record made this way gets an empty, non-null comment, and is_duty 1 becomes true.
        EXPECT_EQ(record.comment, QString(""));
        EXPECT_FALSE(record.comment.isNull());
        EXPECT_TRUE(record.isDuty);
        EXPECT_EQ(record.difference, -3.5);
    }
}
