// Every entity through its server dictionary: read from the service's texts, stored, read back
// and (where the entity has one) written out again; the conversions of amounts, dates, flags and
// ids; and dictionaries with missing or garbage values.
#include "EntityCompare.h"
#include "StoreFixture.h"

#include "fakes/InMemoryKeychain.h"
#include "store/entities/EntityTable.h"

namespace {

// Uses the store connection() of StoreFixture. Each test builds its rows in memory and touches the
// store only through throughStore.
class EntityDictionaryTest : public StoreFixture {
protected:
    // Stores the row and answers what the store gives back.
    template <class E> E throughStore(E row)
    {
        // The insert fills row.pk, which the lookup below uses to read the row back.
        const StoreStatus inserted = EntityTable<E>::insert(connection(), row);
        EXPECT_TRUE(inserted) << inserted.error().message.toStdString();
        auto back = EntityTable<E>::byKey(connection(), row.pk);
        // On any failure the row is handed back unchanged, so the calling test can go on with its
        // later checks.
        if (!inserted || !back || !back.value()) {
            ADD_FAILURE() << "row not stored";
            return row;
        }
        // sameRow names the first column that came back different, so a lost conversion shows up
        // as table.column.
        EXPECT_TRUE(sameRow(row, *back.value()));
        return *back.value();
    }
};

} // namespace

TEST_F(EntityDictionaryTest, recordsRoundTripThroughTheirServerDictionary)
{
    struct Case {
        // sum is the service's text in cents, difference the expected amount in units, and sent
        // the text expected back out.
        const char* sum;
        double difference;
        const char* sent;
        const char* type;
        bool exchange;
        const char* date;
    };
    // Type "5" is the only type marked as an exchange, so only those cases expect changeId 77 and
    // a change_id key. The text "-99999999999" cents must come back as -999999999.99 units, and
    // the dates cover a leap day, a year's end and 1999.
    const Case cases[] = {
        {"-1250", -12.5, "-1250", "3", false, "2024-03-08 09:05:00"},
        {"12345", 123.45, "12345", "2", false, "2024-12-30 23:59:59"},
        {"1", 0.01, "1", "4", false, "2024-02-29 00:00:00"},
        {"-99999999999", -999999999.99, "-99999999999", "5", true, "2027-01-01 00:00:01"},
        {"0", 0.0, "0", "5", true, "1999-12-31 12:00:00"},
    };
    for (const Case& c : cases) {
        const QVariantMap server{
            {"id", "60001"},          {"comment", "обед"},        {"operation_date", c.date},
            {"sum", c.sum},           {"budget_object_id", "12"}, {"operation_type", c.type},
            {"place_id", "7"},        {"currency_id", "3"},       {"server_change_id", "77"},
            {"server_move_id", "78"}, {"is_duty", "f"},
        };
        Record record;
        // The same system zone is used for reading here and for writing below, so the date text
        // comes back unchanged.
        record.setDataFromDictionary(server, QTimeZone::systemTimeZone());
        record.account = record.object = record.currency = 1; // relationships are the caller's
        EXPECT_DOUBLE_EQ(record.difference, c.difference) << c.sum;
        EXPECT_EQ(record.isCurrencyChange, c.exchange);
        EXPECT_EQ(record.changeId, c.exchange ? 77 : 0);
        EXPECT_EQ(record.moveId, 78);
        EXPECT_FALSE(record.isDuty);
        record.account = record.object = record.currency = std::nullopt; // no rows to point at here
        Record stored = throughStore(record);
        // With the relationships set, the dictionary includes place_id, object_id and currency_id,
        // whose values come from the id copies 7, 12 and 3, not from the key 1.
        stored.account = stored.object = stored.currency = 1;

        const QVariantMap sent = stored.getDictionaryFromRecord();
        EXPECT_EQ(sent["sum"].toString(), QLatin1String(c.sent));
        EXPECT_EQ(sent["operation_date"].toString(), QLatin1String(c.date));
        EXPECT_EQ(sent["id"].toString(), "60001");
        EXPECT_EQ(sent["place_id"].toString(), "7");
        // The service's budget_object_id goes back out under object_id.
        EXPECT_EQ(sent["object_id"].toString(), "12");
        EXPECT_EQ(sent["currency_id"].toString(), "3");
        EXPECT_EQ(sent["comment"].toString(), "обед");
        EXPECT_EQ(sent["operation_type"].toString(), QLatin1String(c.type));
        // The service's "f" goes out as the word "false".
        EXPECT_EQ(sent["is_duty"].toString(), "false");
        EXPECT_EQ(sent["is_currency_change"].toString(), c.exchange ? "true" : "false");
        EXPECT_EQ(sent.contains("change_id"), c.exchange);
    }
}

TEST_F(EntityDictionaryTest, aRecordLeavesOutWhatItDoesNotHave)
{
    Record record;
    // -0.125 units is -12.5 cents, which is sent as "-12".
    record.difference = -0.125;
    record.operationType = Record::expense;
    const QVariantMap sent = record.getDictionaryFromRecord();
    // With no relationships, comment or date, the dictionary leaves out each of these keys instead
    // of sending empty values.
    for (const char* key : {"comment", "place_id", "object_id", "currency_id", "change_id", "operation_date"})
        EXPECT_FALSE(sent.contains(key)) << key;
    EXPECT_EQ(sent["sum"].toString(), "-12");
    EXPECT_EQ(sent["is_currency_change"].toString(), "false");
}

TEST_F(EntityDictionaryTest, placesFollowTheirKeysRules)
{
    MyObject place;
    place.isForDuty = place.isAutohide = true;
    place.iconId = 3;
    place.iconData = QByteArray("png");
    // This first dictionary has no is_for_duty, is_autohide or rest.
    place.setDataFromDictionary({{"id", "9"},
                                 {"name", "Кошелёк"},
                                 {"is_hidden", "f"},
                                 {"icon_id", "17"},
                                 {"sort", "4"},
                                 {"purse_of_nuid", "1000000000539"}});
    EXPECT_FALSE(place.isHidden);
    EXPECT_TRUE(place.isForDuty); // absent: unchanged
    EXPECT_TRUE(place.isAutohide);
    EXPECT_EQ(place.iconId, 17);
    EXPECT_EQ(place.iconData, QByteArray("png")); // kept until the new icon is fetched
    EXPECT_EQ(place.nuid, 0); // no "rest": a shared place
    MyObject stored = throughStore(place);

    // The second dictionary lacks name and is_hidden: the name becomes null while is_hidden
    // becomes true, and an icon_id of 0 clears the kept picture.
    stored.setDataFromDictionary(
        {{"id", "9"}, {"icon_id", "0"}, {"is_for_duty", "f"}, {"rest", "100"}, {"purse_of_nuid", "1000000000539"}});
    EXPECT_EQ(stored.iconId, 0);
    EXPECT_TRUE(stored.iconData.isNull());
    EXPECT_FALSE(stored.isForDuty);
    EXPECT_TRUE(stored.isHidden); // absent: YES
    // With rest present, purse_of_nuid is read by the ident rule, so "1000000000539" gives 539.
    EXPECT_EQ(stored.nuid, 539);
    EXPECT_TRUE(stored.name.isNull());
    // A place with a null name must still store and read back column for column.
    throughStore(stored);
}

TEST_F(EntityDictionaryTest, currenciesTagsAndBalancesReadTheirDictionaries)
{
    Currency currency;
    currency.setDataFromDictionary(
        {{"id", "3"}, {"name", "Рубль"}, {"course", "64.123456"}, {"is_hidden", "f"}, {"is_autoupdate", "true"}});
    EXPECT_EQ(currency.code, QString("")); // absent: the empty text
    EXPECT_FALSE(currency.code.isNull());
    EXPECT_DOUBLE_EQ(currency.course, 64.123456);
    EXPECT_TRUE(currency.isDefault); // absent: YES
    EXPECT_TRUE(currency.isAutoupdate);
    EXPECT_FALSE(currency.isHidden);
    // The course keeps all six decimals through the store.
    EXPECT_DOUBLE_EQ(throughStore(currency).course, 64.123456);

    Tags tag;
    tag.setDataFromDictionary({{"id", "5"}, {"name", "отпуск"}, {"sort", "2"}, {"is_family", "f"}});
    // is_hidden is absent, so it reads as true.
    EXPECT_TRUE(tag.isHidden);
    EXPECT_FALSE(tag.isFamily);
    throughStore(tag);

    SavedBalance balance;
    // Balances come in cents: "-100001" gives -1000.01.
    balance.setDataFromDictionary({{"sum", "-100001"}, {"currency_id", "3"}, {"place_id", "9"}});
    EXPECT_DOUBLE_EQ(balance.balance, -1000.01);
    EXPECT_EQ(balance.currencyID, 3);
    EXPECT_EQ(balance.repositiryID, 9);
    throughStore(balance);
}

TEST_F(EntityDictionaryTest, purchasesCrossTheirThreeForms)
{
    struct Case {
        const char* cents;
        double price;
        const char* editText;
    };
    // Cents come in, units are stored, and the editor's text has no trailing zeros: "25000" is
    // 250.0 and edits as "250".
    const Case cases[] = {{"12345", 123.45, "123.45"}, {"25000", 250.0, "250"}, {"5", 0.05, "0.05"}};
    for (const Case& c : cases) {
        Purchase purchase;
        purchase.isBuying = true; // a row just created still has moId 0: it starts not bought
        purchase.setDataFromDictionary({{"id", "700"},
                                        {"name", "молоко"},
                                        {"comment", "2 л"},
                                        {"sum_need", c.cents},
                                        {"created", "2024-12-30 10:00:00"},
                                        {"place_id", "9"},
                                        {"priority", "3"},
                                        {"user_id", "1000000000539"},
                                        {"is_accum", "f"}});
        EXPECT_FALSE(purchase.isBuying);
        EXPECT_DOUBLE_EQ(purchase.price, c.price);
        EXPECT_EQ(purchase.userId, 539);
        EXPECT_FALSE(purchase.isAccum);
        EXPECT_TRUE(purchase.isFamily); // absent: YES
        const Purchase stored = throughStore(purchase);

        Currency rub;
        rub.moId = 3;
        rub.name = "RUB";
        PurchaseGroup group;
        group.moId = 40;
        Family family;
        family.moId = 12;
        // The currency, group and family pointers supply sum_currency_id, currencyName, order_id
        // and budget_family_id, and user_id goes back out as ident text.
        const QVariantMap edit = stored.getDictionaryFromPurchase(&rub, &group, &family);
        EXPECT_EQ(edit["sum_need"].toString(), QLatin1String(c.editText));
        EXPECT_EQ(edit["user_id"].toString(), "1000000000539");
        EXPECT_EQ(edit["created"].toString(), "2024-12-30 10:00:00");
        EXPECT_EQ(edit["order_id"].toInt(), 40);
        EXPECT_EQ(edit["budget_family_id"].toInt(), 12);
        EXPECT_EQ(edit["sum_currency_id"].toInt(), 3);
        EXPECT_EQ(edit["currencyName"].toString(), "RUB");
        EXPECT_EQ(edit["is_accum"].toBool(), false);

        // The editor's map comes back in units, not cents, with the editing user's numeric id.
        Purchase edited = stored;
        QVariantMap changed = edit;
        changed["user_id"] = "1000000012345";
        edited.updateDataFromDictionary(changed);
        EXPECT_DOUBLE_EQ(edited.price, c.price);
        // The ident text "1000000012345" reads as 12345.
        EXPECT_EQ(edited.userId, 12345);
        EXPECT_EQ(edited.name, "молоко");
    }
    Purchase bare;
    // With no currency given, sum_currency_id is left out.
    EXPECT_FALSE(bare.getDictionaryFromPurchase(nullptr, nullptr, nullptr).contains("sum_currency_id"));
}

TEST_F(EntityDictionaryTest, aKnownPurchaseKeepsItsTickAndGroupsReadTheirOwner)
{
    Purchase known;
    known.moId = 700;
    known.isBuying = true;
    // moId 700 is already set, so the tick survives the dictionary, unlike the new row above.
    known.setDataFromDictionary({{"id", "700"}, {"is_family", "f"}});
    EXPECT_TRUE(known.isBuying);
    EXPECT_FALSE(known.isFamily);

    PurchaseGroup group;
    // A leading X reads the same as a leading 1. is_family is absent and reads as true.
    group.setDataFromDictionary({{"id", "40"}, {"name", "Дача"}, {"user_id", "X000000000539"}});
    EXPECT_EQ(group.userId, 539);
    EXPECT_TRUE(group.isFamily);
    throughStore(group);
}

TEST_F(EntityDictionaryTest, changeLogEntriesAndUsersWriteTheirDictionaries)
{
    ChangeListCD entry;
    entry.actionId = ChangeListCD::add;
    entry.objectTypeId = ChangeListCD::record;
    entry.typeChanged = "waste";
    entry.date = QDateTime(QDate(2024, 3, 8), QTime(9, 5));
    entry.userId = 539;
    const ChangeListCD stored = throughStore(entry);
    // Both the add action and the record object type go out as "1". userId never appears, and
    // object_id is left out while objectId is 0.
    EXPECT_EQ(
        stored.getChangeListDictionary(),
        (QVariantMap{
            {"action_id", "1"}, {"date", "2024-03-08 09:05:00"}, {"object_type_id", "1"}, {"type_changed", "waste"}}));
    ChangeListCD withObject = stored;
    withObject.objectId = 60001;
    EXPECT_EQ(throughStore(withObject).getChangeListDictionary()["object_id"].toString(), "60001");

    InMemoryKeychain keychain;
    User user;
    user.moId = 539;
    user.mail = "demo@example.org";
    // Only the mail goes out until the keychain holds a password under that mail; after that the
    // same user sends the password as well.
    EXPECT_EQ(throughStore(user).getUserDictionary(), (QVariantMap{{"email", "demo@example.org"}}));
    Keychain::store(user.mail, "s3cret");
    EXPECT_EQ(user.getUserDictionary()["password"].toString(), "s3cret");
}

TEST_F(EntityDictionaryTest, missingOrGarbageValuesGiveTheDefaults)
{
    // Each value is of the wrong kind or shape: letters for a number, a doubled sign, a dotted
    // date, an impossible date, a negative icon id, empty texts, a list and a map.
    const QVariantMap garbage{{"id", "зз"},
                              {"sum", "--1"},
                              {"operation_date", "31.12.2024"},
                              {"course", "abc"},
                              {"sort", ""},
                              {"icon_id", "-3"},
                              {"created", "9999-99-99 99:99:99"},
                              {"user_id", ""},
                              {"priority", QVariantList{}},
                              {"sum_need", QVariantMap{}},
                              {"operation_type", "5x"}};
    qint32 family = 0;
    // The empty map and the garbage map must give the same defaults, and every row must still
    // store.
    for (const QVariantMap& input : {QVariantMap{}, garbage}) {
        Record record;
        record.setDataFromDictionary(input, QTimeZone::systemTimeZone());
        EXPECT_EQ(record.moId, 0);
        EXPECT_EQ(record.difference, 0.0);
        // "31.12.2024" is not in the service's date format, so the date stays invalid.
        EXPECT_FALSE(record.operationDate.isValid());
        EXPECT_EQ(record.comment, QString(""));
        EXPECT_FALSE(record.isCurrencyChange);
        // An absent or unreadable is_duty gives true, the opposite of the "f" the service sends.
        EXPECT_TRUE(record.isDuty);
        throughStore(record);

        MyObject place;
        place.setDataFromDictionary(input);
        // icon_id "-3" is read as 0.
        EXPECT_EQ(place.iconId, 0);
        throughStore(place);
        Currency currency;
        currency.setDataFromDictionary(input);
        EXPECT_EQ(currency.course, 0.0);
        throughStore(currency);
        Purchase purchase;
        purchase.setDataFromDictionary(input);
        EXPECT_FALSE(purchase.created.isValid());
        EXPECT_EQ(purchase.price, 0.0);
        EXPECT_EQ(purchase.userId, 0);
        throughStore(purchase);
        PurchaseGroup group;
        group.setDataFromDictionary(input);
        throughStore(group);
        Tags tag;
        tag.setDataFromDictionary(input);
        throughStore(tag);
        SavedBalance balance;
        balance.setDataFromDictionary(input);
        EXPECT_EQ(balance.balance, 0.0);
        // Both passes leave place and currency at 0, so a second balance in the same family would
        // be refused.
        balance.familyID = ++family; // one balance per family, place and currency
        throughStore(balance);
    }
}

TEST(UserIdentTest, identStringsFollowTheRule)
{
    // The ident text is "1" followed by the id padded to twelve digits, and a thirteen-digit id is
    // written in full after the 1.
    const std::pair<qint64, const char*> cases[] = {
        {0, "1000000000000"},
        {539, "1000000000539"},
        {123456789012, "1123456789012"},
        {1234567890123, "11234567890123"},
    };
    for (const auto& [id, text] : cases) {
        EXPECT_EQ(User::getStringIdFromInt(id), QLatin1String(text));
        EXPECT_EQ(User::getIntIdFromString(QLatin1String(text)), id);
    }
    // Reading skips the first character whatever it is, and a null or empty text gives 0.
    EXPECT_EQ(User::getIntIdFromString("X000000000539"), 539);
    EXPECT_EQ(User::getIntIdFromString(QString()), 0);
    EXPECT_EQ(User::getIntIdFromString(""), 0);
}
