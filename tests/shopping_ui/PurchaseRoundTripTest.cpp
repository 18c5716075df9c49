// A purchase typed into one member's editor reaches the other member's list through the
// stand-in service with its price to the cent: units in the store, cents on the wire.
#include "foundation/GlobalState.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shopping/ShoppingList.h"
#include "shopping/ui/PurchaseDetailViewController.h"
#include "shopping/ui/PurchaseGroupDetailed.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync_engine/EngineHarness.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class PurchaseRoundTripTest : public EngineTest {
protected:
    qint64 addServerList()
    {
        return service.withData([&](StandinData& data) {
            return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Продукты"}, {"is_family", "t"}});
        });
    }

    // Types the item into the editor of `device`'s list screen and saves it.
    void addThroughTheEditor(EngineDevice& device, const char* name, const char* price)
    {
        setCurrentUserIdentString(device.engine().userIdentString());
        setCurrentFamilyId(ids.familyId);
        UICoreDataStorage storage(device.directory(), device.writer());
        auto* overview = new PurchaseGroupeList({storage, ScreenPresenter::Idiom::phone, [] { return false; }, {}});
        NavigationController navigation(overview);
        navigation.show();
        QCoreApplication::processEvents();
        ASSERT_NE(overview->detail(), nullptr); // the only list opens by itself
        overview->detail()->setEditing(true);
        TableView* table = overview->detail()->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, 0}).center());
        auto* editor = qobject_cast<PurchaseDetailViewController*>(navigation.topViewController());
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit*>("nameField")->setText(QString::fromUtf8(name));
        editor->findChild<QLineEdit*>("priceField")->setText(QString::fromUtf8(price));
        editor->add();
        QCoreApplication::processEvents();
        EXPECT_EQ(navigation.topViewController(), overview->detail());
    }

    // The other device's list, read as its screen reads it.
    std::vector<Purchase> listOf(EngineDevice& device, qint64 listId)
    {
        UICoreDataStorage storage(device.directory(), device.writer());
        ShoppingList list(storage, qint32(listId));
        EXPECT_TRUE(list.updateData());
        return list.items(ShoppingList::Half::mustBuy);
    }
};

TEST_F(PurchaseRoundTripTest, aPurchaseAddedByOneMemberReachesTheOtherWithTheSamePriceToTheCent)
{
    const qint64 listId = addServerList();
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    addThroughTheEditor(anna, "Чай", "123,45");
    addThroughTheEditor(anna, "Соль", "0,07*3");
    ASSERT_EQ(anna.sync(), true);

    const auto cents = service.withData([&](StandinData& data) {
        QMap<QString, QString> byName;
        for (const StandinObject* accum : data.objects(ids.familyId, ObjectKind::Accum))
            byName[accum->fields.value("name")] = accum->fields.value("sum_need");
        return byName;
    });
    EXPECT_EQ(cents.value(QStringLiteral("Чай")), "12345");
    EXPECT_EQ(cents.value(QStringLiteral("Соль")), "21");

    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const std::vector<Purchase> items = listOf(boris, listId);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Чай");
    EXPECT_EQ(qRound64(items[0].price * 100), 12345);
    EXPECT_DOUBLE_EQ(items[0].price, 123.45);
    EXPECT_EQ(items[1].name, "Соль");
    EXPECT_DOUBLE_EQ(items[1].price, 0.21);
}

} // namespace
