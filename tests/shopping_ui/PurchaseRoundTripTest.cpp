// A purchase typed into one member's editor reaches the other member's list through the
// stand-in service with its price to the cent: units in the store, cents on the wire. What the
// list's screens write while the list's upload waits for its answer (a drag, a clearing, an
// editor opened before the run and saved during it) reaches the service and stays on the member.
#include "foundation/GlobalState.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shopping/ShoppingList.h"
#include "shopping/ui/PurchaseDetailViewController.h"
#include "shopping/ui/PurchaseGroupDetailed.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "shopping/ui/PurchaseRowPainter.h"
#include "shopping/ui/ShoppingListModel.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync_engine/EngineHarness.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>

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

    // Names and prices in cents, in the order the list shows them.
    static std::string shown(const std::vector<Purchase>& items)
    {
        QStringList texts;
        for (const Purchase& item : items)
            texts << QStringLiteral("%1 %2").arg(item.name).arg(std::llround(item.price * 100.0));
        return texts.join(QStringLiteral(", ")).toStdString();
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

TEST_F(PurchaseRoundTripTest, whatTheListsScreensWriteWhileTheUploadWaitsForItsAnswerReachesTheServiceAndStays)
{
    using Button = PurchaseRowPainter::Button;
    const qint64 listId = addServerList();
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    for (const auto& [name, price] : {std::pair{"Хлеб", 40.0}, {"Молоко", 80.0}, {"Сыр", 300.0}})
        anna.addPurchase(qint32(listId), QString::fromUtf8(name), price);
    ASSERT_EQ(anna.sync(), true);
    ASSERT_EQ(shown(listOf(anna, listId)), "Хлеб 4000, Молоко 8000, Сыр 30000");

    // The list's screen as the application makes it: adding and deleting wait for the run.
    setCurrentUserIdentString(anna.engine().userIdentString());
    setCurrentFamilyId(ids.familyId);
    UICoreDataStorage storage(anna.directory(), anna.writer());
    auto* overview = new PurchaseGroupeList(
        {storage, ScreenPresenter::Idiom::phone, [&] { return anna.engine().isSyncProcess(); }, {}});
    NavigationController navigation(overview);
    navigation.resize(375, 667);
    navigation.show();
    QCoreApplication::processEvents();
    PurchaseGroupDetailed* list = overview->detail();
    ASSERT_NE(list, nullptr);
    TableView* table = list->table();
    const auto pressButton = [&](const IndexPath& row, Button which) {
        const QRect at = list->rowPainter()->buttonRect(table->tableModel()->indexForRow(row), which);
        ASSERT_FALSE(at.isEmpty());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at.center());
        QCoreApplication::processEvents();
    };
    const auto toggleEditing = [&] { list->rightBarButtons().front()->trigger(); };

    // The milk's editor opened before the run; every price changed, so the upload carries all.
    toggleEditing();
    pressButton({ShoppingListModel::mustBuySection, 1}, Button::edit);
    auto* editor = qobject_cast<PurchaseDetailViewController*>(navigation.topViewController());
    ASSERT_NE(editor, nullptr);
    for (const Purchase& item : listOf(anna, listId))
        anna.changePurchasePrice(item.moId, item.price + 1.0);

    // While its answer is held: the milk's new price saved, then the cheese dragged to the top.
    const auto saveAndDrag = [&] {
        editor->findChild<QLineEdit*>("priceField")->setText(QStringLiteral("95"));
        editor->rightBarButtons().front()->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(navigation.topViewController(), list);
        toggleEditing();
        const QPoint start = table->rectForRow({ShoppingListModel::mustBuySection, 2}).center();
        const QPoint end = table->rectForRow({ShoppingListModel::mustBuySection, 0}).center();
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(table->viewport(), (start + end) / 2 + QPoint(0, 20));
        QTest::mouseMove(table->viewport(), end);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, end);
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(syncWhileHeld(anna, service, QStringLiteral("setAccumList"), saveAndDrag), true);
    ASSERT_EQ(anna.sync(), true);
    ASSERT_EQ(boris.sync(), true);
    const std::string edited = "Сыр 30100, Хлеб 4100, Молоко 9500";
    EXPECT_EQ(shown(listOf(anna, listId)), edited) << "on the member who edited";
    EXPECT_EQ(shown(listOf(boris, listId)), edited) << "on the other member";
    EXPECT_TRUE(anna.changeLog().empty());

    // Cleared while the next upload waits: gone everywhere.
    anna.changePurchasePrice(listOf(anna, listId).front().moId, 302.0);
    const auto clear = [&] {
        pressButton({ShoppingListModel::actionsSection, 0}, Button::clear);
        ASSERT_FALSE(alerts.visible().empty());
        alerts.press(alerts.visible().back(), QStringLiteral("OK"));
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(syncWhileHeld(anna, service, QStringLiteral("setAccumList"), clear), true);
    ASSERT_EQ(anna.sync(), true);
    ASSERT_EQ(boris.sync(), true);
    EXPECT_TRUE(listOf(anna, listId).empty()) << "on the member who cleared";
    EXPECT_TRUE(listOf(boris, listId).empty()) << "on the other member";
    const auto onService =
        service.withData([&](StandinData& data) { return data.objects(ids.familyId, ObjectKind::Accum).size(); });
    EXPECT_EQ(onService, 0u);
    EXPECT_TRUE(anna.changeLog().empty());
}

} // namespace
