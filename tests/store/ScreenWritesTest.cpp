// The screens' writes of currencies, debt places, purchases, purchase groups and SMS history
// items, made through the main-thread storage and run by the writer: what each stores, which
// change-log row it leaves (or that it leaves none), and that a missing object changes nothing;
// a loan's debt place with its own row, never an ordinary place.
#include "ScreenStoreFixture.h"

#include "store/engine/CoreDataManage.h"
#include "store/engine/IdReplacement.h"
#include "store/entities/PurchaseGroup.h"

namespace {

class ScreenWritesTest : public ScreenStoreFixture {
protected:
    void SetUp() override
    {
        ScreenStoreFixture::SetUp();
        for (const qint32 moId : {1, 2}) {
            PurchaseGroup group;
            group.moId = moId;
            group.isFamily = true;
            group.family = familyPk;
            ASSERT_STORE_OK(EntityTable<PurchaseGroup>::insert(connection(), group));
        }
    }

    QVariantMap purchaseMap(qint32 group) const
    {
        return {{"group_id", group},
                {"sum_currency_id", 302},
                {"comment", "for the party"},
                {"name", "Cake"},
                {"sum_need", 12.5},
                {"priority", 99},
                {"user_id", User::getStringIdFromInt(userId)}};
    }

    std::vector<Purchase> purchases() { return EntityTable<Purchase>::select(connection(), "ORDER BY \"pk\"").value(); }

    // A purchase the service already knows (a server id), in group 1.
    qint64 serverPurchase(qint32 moId)
    {
        Purchase p;
        p.moId = moId;
        p.group = EntityTable<PurchaseGroup>::byMoId(connection(), 1).value()->pk;
        EXPECT_TRUE(EntityTable<Purchase>::insert(connection(), p));
        return p.pk;
    }

    struct Row {
        qint32 objectId;
        qint32 actionId;
        qint32 objectTypeId;
        QString word;
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& row, std::ostream* out)
        {
            *out << "{" << row.objectId << ", " << row.actionId << ", " << row.objectTypeId << ", "
                 << row.word.toStdString() << "}";
        }
    };
    std::vector<Row> rows()
    {
        std::vector<Row> all;
        for (const ChangeListCD& row : changeLog()) {
            EXPECT_EQ(row.userId, userId);
            all.push_back({row.objectId.value_or(0), row.actionId, row.objectTypeId, row.typeChanged});
        }
        return all;
    }
};

} // namespace

TEST_F(ScreenWritesTest, aNewCurrencyIsPlainAndStaysAnAddOnceNamed)
{
    auto created = ui->createNewCurrency();
    ASSERT_STORE_OK(created);
    Currency currency = created.value();
    EXPECT_LT(currency.moId, 50000);
    EXPECT_EQ(currency.code, "");
    EXPECT_FALSE(currency.code.isNull());
    EXPECT_EQ(currency.course, 1.0);
    EXPECT_FALSE(currency.isDefault || currency.isHidden || currency.isAutoupdate);
    EXPECT_EQ(currency.family, familyPk);

    ASSERT_STORE_OK(ui->setNameForCurrency(QStringLiteral("Lira"), currency));
    EXPECT_EQ(currency.name, "Lira");
    ASSERT_STORE_OK(writer->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDate(
        currency.moId, ChangeListCD::change, ChangeListCD::currency, QStringLiteral("currency"), noon));
    EXPECT_TRUE(ui->refreshObject(currency));
    EXPECT_EQ(currency.name, "Lira");
    EXPECT_EQ(rows(), (std::vector<Row>{{currency.moId, ChangeListCD::add, ChangeListCD::currency, "currency"}}));
    EXPECT_EQ(writer->getObjectIdByManagedObjectId({"Currency", currency.pk}), currency.moId);
    EXPECT_EQ(writer->getObjectIdByManagedObjectId({"Currency", currency.pk + 100}), 0);
}

TEST_F(ScreenWritesTest, debtPlacesAreMadeVisibleAndFoundByNameWithoutChangeLogRows)
{
    EXPECT_FALSE(ui->addDebitorWithName(QString()).value()); // a null name writes nothing
    auto added = ui->addDebitorWithName(QStringLiteral("Uncle Bob"));
    ASSERT_STORE_OK(added);
    const qint32 id = added.value().value();
    const MyObject place = *EntityTable<MyObject>::byMoId(connection(), id).value();
    EXPECT_EQ(place.sort, id);
    EXPECT_TRUE(place.isForDuty);
    EXPECT_FALSE(place.isHidden);
    EXPECT_EQ(place.objectType, placeTypePk);
    EXPECT_EQ(ui->getAllRepositoriesWithHidenWithDuty(true, true)->size(), 3u);

    // Found ignoring letter case, also when hidden, and also when it is not a debt place.
    ASSERT_TRUE(connection().exec("UPDATE \"MyObject\" SET \"isHidden\" = 1 WHERE \"moId\" = " + QString::number(id)));
    EXPECT_EQ(ui->getDebitorForName(QStringLiteral("uncle BOB")).value(), id);
    ASSERT_TRUE(connection().exec("UPDATE \"MyObject\" SET \"name\" = 'Кошелёк' WHERE \"moId\" = 102"));
    EXPECT_EQ(ui->getDebitorForName(QStringLiteral("КОШЕЛЁК")).value(), 102);
    EXPECT_FALSE(ui->getDebitorForName(QStringLiteral("Nobody")).value());

    ASSERT_STORE_OK(ui->setNonHiddenRepository(id));
    EXPECT_FALSE(EntityTable<MyObject>::byMoId(connection(), id).value()->isHidden);
    ASSERT_STORE_OK(ui->setNonHiddenRepository(999)); // not there: nothing
    EXPECT_TRUE(rows().empty());
}

TEST_F(ScreenWritesTest, aLoansDebtPlaceComesWithItsRowAndIsNeverAnOrdinaryPlace)
{
    const qint32 made = ui->debtPlaceForNameLogged(QStringLiteral("Uncle Bob")).value().value();
    EXPECT_TRUE(EntityTable<MyObject>::byMoId(connection(), made).value()->isForDuty);
    ASSERT_TRUE(
        connection().exec("UPDATE \"MyObject\" SET \"isHidden\" = 1 WHERE \"moId\" = " + QString::number(made)));
    EXPECT_EQ(ui->debtPlaceForNameLogged(QStringLiteral("uncle BOB")).value(), made);
    EXPECT_FALSE(EntityTable<MyObject>::byMoId(connection(), made).value()->isHidden);
    // the add and the change merge into the add, as the service has not seen the place yet
    EXPECT_EQ(rows(), (std::vector<Row>{{made, ChangeListCD::add, ChangeListCD::place, "repository"}}));

    ASSERT_TRUE(connection().exec("DELETE FROM \"ChangeListCD\""));
    ASSERT_TRUE(connection().exec("UPDATE \"MyObject\" SET \"name\" = 'Card' WHERE \"moId\" = 102"));
    const auto objects = EntityTable<MyObject>::select(connection(), "ORDER BY \"pk\"").value().size();
    EXPECT_FALSE(ui->debtPlaceForNameLogged(QStringLiteral("card")).value()); // an ordinary place's name
    EXPECT_FALSE(ui->debtPlaceForNameLogged(QString()).value());
    EXPECT_EQ(EntityTable<MyObject>::select(connection(), "ORDER BY \"pk\"").value().size(), objects);
    EXPECT_TRUE(rows().empty());
}

TEST_F(ScreenWritesTest, aNewPurchaseIsStoredWithItsAddRowOnlyInAGroupThatExists)
{
    ASSERT_STORE_OK(ui->addNewPurchaseByDictionary(purchaseMap(7))); // no such group
    QVariantMap noGroup = purchaseMap(1);
    noGroup.remove("group_id");
    ASSERT_STORE_OK(ui->addNewPurchaseByDictionary(noGroup));
    EXPECT_TRUE(purchases().empty());
    EXPECT_TRUE(rows().empty());

    ASSERT_STORE_OK(ui->addNewPurchaseByDictionary(purchaseMap(1)));
    const auto stored = purchases();
    ASSERT_EQ(stored.size(), 1u);
    const Purchase& p = stored[0];
    EXPECT_EQ(p.priority, p.moId);
    EXPECT_EQ(p.currency, EntityTable<Currency>::byMoId(connection(), 302).value()->pk);
    EXPECT_EQ(p.name, "Cake");
    EXPECT_EQ(p.comment, "for the party");
    EXPECT_EQ(p.price, 12.5);
    EXPECT_EQ(p.created, noon);
    EXPECT_EQ(p.userId, userId);
    EXPECT_FALSE(p.isBuying || p.isAccum);
    EXPECT_TRUE(p.isFamily);
    EXPECT_EQ(rows(), (std::vector<Row>{{p.moId, ChangeListCD::add, ChangeListCD::purchase, "accum"}}));

    // Added and removed before a synchronisation: no row is left.
    ASSERT_STORE_OK(ui->removePurchase(p));
    EXPECT_TRUE(purchases().empty());
    EXPECT_TRUE(rows().empty());
}

TEST_F(ScreenWritesTest, changingReorderingAndRemovingAKnownPurchaseWriteTheirRows)
{
    serverPurchase(60001);
    QVariantMap change = purchaseMap(1);
    change.insert("id", 60001);
    change.insert("name", "Pie");
    ASSERT_STORE_OK(ui->updatePurchaseByDictionary({}, change));
    Purchase p = purchases().at(0);
    EXPECT_EQ(p.name, "Pie");
    EXPECT_EQ(p.priority, 99);
    EXPECT_EQ(p.price, 12.5);
    EXPECT_TRUE(p.currency);
    EXPECT_EQ(rows(), (std::vector<Row>{{60001, ChangeListCD::change, ChangeListCD::purchase, "accum"}}));

    // Checking it off is local; a new priority is a change under the id given.
    ASSERT_STORE_OK(ui->setForPurchaseIsBuying(60001, true));
    EXPECT_TRUE(purchases().at(0).isBuying);
    ASSERT_TRUE(connection().exec("DELETE FROM \"ChangeListCD\""));
    ASSERT_STORE_OK(ui->setForPurchaseIsBuying(60001, false));
    EXPECT_TRUE(rows().empty());
    ASSERT_STORE_OK(ui->setPriorityForPurchase(5, 60001));
    EXPECT_EQ(purchases().at(0).priority, 5);
    EXPECT_EQ(rows(), (std::vector<Row>{{60001, ChangeListCD::change, ChangeListCD::purchase, "accum"}}));

    ASSERT_STORE_OK(ui->removePurchase(purchases().at(0)));
    EXPECT_TRUE(purchases().empty());
    EXPECT_EQ(rows(), (std::vector<Row>{{60001, ChangeListCD::remove, ChangeListCD::purchase, "accum"}}));

    // A purchase that is not there (deleted while the screen showed it) is not edited: the save
    // and the drag are refused, so the screen says so; removing it again changes nothing. No row.
    ASSERT_TRUE(connection().exec("DELETE FROM \"ChangeListCD\""));
    change.insert("id", 60002);
    const auto refused = [](const StoreStatus& s) { return !s && s.error().code == StoreError::missingObject; };
    EXPECT_TRUE(refused(ui->updatePurchaseByDictionary({}, change)));
    EXPECT_TRUE(refused(ui->setPriorityForPurchase(1, 60002)));
    ASSERT_STORE_OK(ui->setForPurchaseIsBuying(60002, true));
    Purchase gone = p;
    gone.moId = 60002;
    ASSERT_STORE_OK(ui->removePurchase(gone));
    EXPECT_TRUE(rows().empty());
}

// A screen holds a purchase's id from its last read; a synchronisation may give the purchase the
// service's id before the screen's write (the write waited for the run's save). The write still
// reaches the purchase, and its row names the new id.
TEST_F(ScreenWritesTest, aWriteByAnIdARunReplacedSinceReachesThePurchaseUnderItsNewId)
{
    serverPurchase(5);
    CoreDataManage manager{dir.path()};
    ASSERT_STORE_OK(IdReplacement(manager).replaceAccumList({QVariantMap{{"client_id", "5"}, {"server_id", "60001"}}}));
    ASSERT_EQ(purchases().at(0).moId, 60001);

    ASSERT_STORE_OK(ui->setPriorityForPurchase(7, 5));
    EXPECT_EQ(purchases().at(0).priority, 7);
    EXPECT_EQ(rows(), (std::vector<Row>{{60001, ChangeListCD::change, ChangeListCD::purchase, "accum"}}));
    QVariantMap change = purchaseMap(1);
    change.insert("id", 5);
    change.insert("name", "Pie");
    ASSERT_STORE_OK(ui->updatePurchaseByDictionary({}, change));
    EXPECT_EQ(purchases().at(0).name, "Pie");
    Purchase shown = purchases().at(0);
    shown.moId = 5;
    ASSERT_STORE_OK(ui->removePurchases({shown}));
    EXPECT_TRUE(purchases().empty());
    EXPECT_EQ(rows(), (std::vector<Row>{{60001, ChangeListCD::remove, ChangeListCD::purchase, "accum"}}));
}

// The list's removal is the person's choice about the purchases as the list showed them. One that
// a run changed since (another member's change received while the removal waited for the run's
// save) stays with that change and no delete row; the others in the same removal go.
TEST_F(ScreenWritesTest, aRemovalLeavesAPurchaseARunChangedSinceTheListShowedIt)
{
    serverPurchase(60001);
    serverPurchase(60002);
    const std::vector<Purchase> shown = purchases();
    ASSERT_EQ(shown.size(), 2u);
    const Purchase& changed = shown.at(0);
    ASSERT_TRUE(connection().exec(
        QStringLiteral("UPDATE \"Purchase\" SET \"name\" = 'Pie B' WHERE \"moId\" = %1").arg(changed.moId)));

    ASSERT_STORE_OK(ui->removePurchases(shown));
    const std::vector<Purchase> left = purchases();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.at(0).moId, changed.moId);
    EXPECT_EQ(left.at(0).name, "Pie B");
    EXPECT_EQ(rows(), (std::vector<Row>{{shown.at(1).moId, ChangeListCD::remove, ChangeListCD::purchase, "accum"}}));
}

TEST_F(ScreenWritesTest, openingAGroupClosesTheOthersAndClosingLeavesThemAsTheyAre)
{
    const auto open = [this](qint32 moId) {
        return EntityTable<PurchaseGroup>::byMoId(connection(), moId).value()->isOpen;
    };
    ASSERT_STORE_OK(ui->setForPurchaseGroupIsOpen(1, true));
    EXPECT_TRUE(open(1));
    ASSERT_STORE_OK(ui->setForPurchaseGroupIsOpen(2, true));
    EXPECT_FALSE(open(1));
    EXPECT_TRUE(open(2));
    ASSERT_STORE_OK(ui->setForPurchaseGroupIsOpen(7, true)); // not there: every group as it was
    EXPECT_TRUE(open(2));
    ASSERT_TRUE(connection().exec("UPDATE \"PurchaseGroup\" SET \"isOpen\" = 1"));
    ASSERT_STORE_OK(ui->setForPurchaseGroupIsOpen(1, false));
    EXPECT_FALSE(open(1));
    EXPECT_TRUE(open(2));
    EXPECT_TRUE(rows().empty());
}

TEST_F(ScreenWritesTest, anSmsHistoryItemIsDeletedWithoutARow)
{
    SmsHistory item;
    item.smsText = QStringLiteral("Card *1234: 10.00 RUB");
    item.user = userPk;
    item.date = noon;
    ASSERT_STORE_OK(EntityTable<SmsHistory>::insert(connection(), item));
    SmsHistory older = item;
    older.date = noon.addDays(-1);
    ASSERT_STORE_OK(EntityTable<SmsHistory>::insert(connection(), older));
    const auto listed = ui->getSmsHistoryItems();
    ASSERT_TRUE(listed);
    EXPECT_EQ(keys(*listed), (std::vector<qint64>{item.pk, older.pk}));

    ASSERT_STORE_OK(ui->removeSmsHistory(item));
    EXPECT_EQ(keys(*ui->getSmsHistoryItems()), (std::vector<qint64>{older.pk}));
    EXPECT_FALSE(writer->removeSmsHistory({"Record", older.pk})); // only SMS history items
    EXPECT_TRUE(rows().empty());
}

TEST_F(ScreenWritesTest, writesThatNeedTheCurrentUserOrFamilyAreRefusedWithNothingWritten)
{
    setCurrentUserIdentString(User::getStringIdFromInt(4040));
    EXPECT_FALSE(ui->createNewCurrency());
    setCurrentFamilyId(404);
    EXPECT_FALSE(ui->addDebitorWithName(QStringLiteral("Uncle Bob")));
    EXPECT_FALSE(ui->getDebitorForName(QStringLiteral("Uncle Bob")).value());
    EXPECT_EQ(EntityTable<Currency>::select(connection(), "").value().size(), 2u);
    EXPECT_EQ(EntityTable<MyObject>::select(connection(), "").value().size(), 3u);
    EXPECT_TRUE(changeLog().empty());
}
