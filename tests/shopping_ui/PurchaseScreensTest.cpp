// The shopping-list screens through their own controls: the overview opening a list by itself
// or not, a list's items added, edited, reordered, checked off, sent to the expense form and
// cleared, each with its change-log row (or none), a drag kept within the savings or the ordinary
// items, the rows' painted buttons pressed with the mouse, and reached by Tab and pressed with
// the keys; the selection and scroll kept over a change elsewhere, the Delete key's menu on the item
// tapped after checking it off re-sorted the list, the keys going on from a deleted item's
// place, and the tablet's mark of the open list; the editor's refusals as a table and a write the
// store refused; a click outside the tablet's price keyboard doing what it was aimed at, and one on
// a window over the editor pressing nothing under it; a list gone from the store; the refusals
// while a synchronisation runs; the currency picked for another member's
// item, which the editing user then owns. Both models run under QAbstractItemModelTester.
#include "ShoppingStoreFixture.h"
#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/SelectCurrencyViewController.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "shopping/ui/PurchaseDetailViewController.h"
#include "shopping/ui/PurchaseGroupDetailed.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "shopping/ui/PurchaseRowPainter.h"
#include "store/common/StoreEvents.h"
#include "support/EventLoop.h"
#include "support/KeyWalk.h"
#include "support/WindowClick.h"
#include "support/WindowOver.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string_view>

namespace {

using Button = PurchaseRowPainter::Button;

class PurchaseScreensTest : public ShoppingStoreFixture {
protected:
    void TearDown() override
    {
        navigation.reset();
        ShoppingStoreFixture::TearDown();
    }

    void open(ScreenPresenter::Idiom idiom = ScreenPresenter::Idiom::phone)
    {
        overview = new PurchaseGroupeList(
            {*ui, idiom, [this] { return syncRunning; }, [this](qint32 id) { expenses.push_back(id); }});
        // Every reading of the overview reaches its view as signals that keep the model consistent.
        TableModel* lists = overview->table()->tableModel();
        new QAbstractItemModelTester(lists, QAbstractItemModelTester::FailureReportingMode::Fatal, lists);
        navigation = std::make_unique<NavigationController>(overview);
        navigation->resize(idiom == ScreenPresenter::Idiom::phone ? QSize(375, 667) : QSize(1024, 768));
        navigation->show();
        QCoreApplication::processEvents();
    }

    PurchaseGroupDetailed* detail() const { return overview->detail(); }
    template <class W> W* in(QWidget* screen, const char* name) const
    {
        W* found = screen->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TableView* table() const { return detail()->table(); }
    QModelIndex rowIndex(int sectionNumber, int row) const
    {
        return table()->tableModel()->indexForRow({sectionNumber, row});
    }
    // The names of a section's rows as the list screen shows them.
    QStringList section(int number) const
    {
        QStringList texts;
        for (int row = 0; row < table()->tableModel()->rowCount(table()->tableModel()->index(number, 0)); ++row)
            texts << rowIndex(number, row).data().toString();
        return texts;
    }
    // The items to buy in the order the store keeps them, read afresh.
    QStringList storedOrder() const
    {
        ShoppingList stored(*ui, listId);
        EXPECT_TRUE(stored.updateData());
        QStringList names;
        for (const Purchase& item : stored.items(ShoppingList::Half::mustBuy))
            names << item.name;
        return names;
    }
    void click(QAbstractItemView* view, const QPoint& at)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    void tap(int sectionNumber, int row) { click(table(), table()->rectForRow({sectionNumber, row}).center()); }
    void tapList(int row) { click(overview->table(), overview->table()->rectForRow({0, row}).center()); }
    QRect button(int sectionNumber, int row, Button which) const
    {
        return detail()->rowPainter()->buttonRect(rowIndex(sectionNumber, row), which);
    }
    // The painted button pressed and released with the mouse.
    void press(int sectionNumber, int row, Button which)
    {
        const QRect at = button(sectionNumber, row, which);
        ASSERT_FALSE(at.isEmpty()) << "no button " << int(which) << " in row " << sectionNumber << "/" << row;
        click(table(), at.center());
    }
    void pressBulk(Button which) { press(ShoppingListModel::actionsSection, 0, which); }
    bool saysNoPurchases() const
    {
        return rowIndex(ShoppingListModel::actionsSection, 0).data().toString() == "Нет покупок" &&
            button(ShoppingListModel::actionsSection, 0, Button::clear).isEmpty();
    }
    void moveSelected(int sectionNumber, int row, Qt::Key key)
    {
        table()->setCurrentIndex(rowIndex(sectionNumber, row));
        QTest::keyClick(table(), key, Qt::AltModifier);
        QCoreApplication::processEvents();
    }
    void pressEdit() { detail()->rightBarButtons().front()->trigger(); }
    // A row dragged with the mouse and dropped on another row of the list screen.
    void drag(const IndexPath& from, const IndexPath& to) { dragTo(from, table()->rectForRow(to).center()); }
    // A row dragged with the mouse and let go at `end`.
    void dragTo(const IndexPath& from, const QPoint& end)
    {
        const QPoint start = table()->rectForRow(from).center();
        QTest::mousePress(table()->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(table()->viewport(), (start + end) / 2 + QPoint(0, 20));
        QTest::mouseMove(table()->viewport(), end);
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, end);
        QCoreApplication::processEvents();
    }

    PurchaseDetailViewController* editor() const
    {
        return qobject_cast<PurchaseDetailViewController*>(navigation->topViewController());
    }
    void fill(const char* name, const char* price, const char* comment = "")
    {
        ASSERT_NE(editor(), nullptr);
        in<QLineEdit>(editor(), "nameField")->setText(QString::fromUtf8(name));
        in<QLineEdit>(editor(), "priceField")->setText(QString::fromUtf8(price));
        in<QLineEdit>(editor(), "commentField")->setText(QString::fromUtf8(comment));
    }
    void done()
    {
        editor()->rightBarButtons().front()->trigger();
        QCoreApplication::processEvents();
    }

    // The editor's "Готово" on the tablet's bar.
    QToolButton* doneButton() const
    {
        for (QToolButton* button : detail()->navigationController()->findChildren<QToolButton*>()) {
            if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("doneButton"))
                return button;
        }
        return nullptr;
    }
    // The tablet's editor of a new item, opened from the list's bar.
    PurchaseDetailViewController* openTabletEditor()
    {
        open(ScreenPresenter::Idiom::tablet);
        pressEdit();
        tap(0, 0);
        return qobject_cast<PurchaseDetailViewController*>(detail()->navigationController()->topViewController());
    }

    // Counts in `posted` each time the shopping lists are told they changed.
    void countShoppingChanges()
    {
        QObject::connect(&StoreEvents::shared(), &StoreEvents::shoppingChanged, &told, [this] { ++posted; });
    }

    int posted = 0;
    QObject told;
    std::vector<qint32> expenses;
    PurchaseGroupeList* overview = nullptr;
    std::unique_ptr<NavigationController> navigation;
};

TEST_F(PurchaseScreensTest, theOverviewOpensTheOnlyOrTheOpenListOnThePhoneAndTheFirstOnTheTablet)
{
    addList(2, "Чужой", false, memberId); // another member's private list: never listed
    open();
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->groupId(), listId);
    EXPECT_EQ(navigation->topViewController(), detail());
    EXPECT_EQ(overview->table()->tableModel()->rowCount(overview->table()->tableModel()->index(0, 0)), 1);
    EXPECT_TRUE(EntityTable<PurchaseGroup>::byMoId(connection(), listId).value()->isOpen);

    // Back on the overview: the list is not opened again.
    navigation->popViewController();
    QCoreApplication::processEvents();
    EXPECT_EQ(navigation->topViewController(), overview);
    navigation.reset();

    addList(3, "Дом", true, userId);
    sql("UPDATE \"PurchaseGroup\" SET \"isOpen\" = 0");
    open();
    EXPECT_EQ(navigation->topViewController(), overview); // several, none open: stays
    navigation.reset();

    open(ScreenPresenter::Idiom::tablet);
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->groupId(), listId);
    tapList(1);
    EXPECT_EQ(detail()->groupId(), 3);
    EXPECT_FALSE(EntityTable<PurchaseGroup>::byMoId(connection(), listId).value()->isOpen);
    navigation.reset();

    sql("UPDATE \"PurchaseGroup\" SET \"isOpen\" = 0 WHERE \"moId\" = 3");
    sql("UPDATE \"PurchaseGroup\" SET \"isOpen\" = 1 WHERE \"moId\" = 1");
    open();
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->groupId(), listId);
}

// On the tablet the overview marks the list shown beside it, the one it opened by itself and the
// one tapped, and keeps the mark and its rows over the changes of the shopping lists (its own note
// of the open list among them) instead of reading them afresh.
TEST_F(PurchaseScreensTest, theTabletMarksTheOpenListAndKeepsTheMarkOverChanges)
{
    addList(3, "Дом", true, userId);
    open(ScreenPresenter::Idiom::tablet);
    TableView* lists = overview->table();
    QSignalSpy resets(lists->tableModel(), &QAbstractItemModel::modelReset);
    const auto marked = [lists] {
        return lists->selectionModel()->isSelected(lists->currentIndex()) ? lists->currentIndex().row() : -1;
    };
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->groupId(), listId);
    EXPECT_EQ(marked(), 0);

    tapList(1);
    EXPECT_EQ(detail()->groupId(), 3);
    EXPECT_EQ(marked(), 1);

    sql("UPDATE \"PurchaseGroup\" SET \"name\" = 'Дача' WHERE \"moId\" = 1");
    StoreEvents::shared().announce(StoreEvents::shopping);
    QCoreApplication::processEvents();
    EXPECT_EQ(lists->tableModel()->indexForRow({0, 0}).data().toString(), "Дача");
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(PurchaseScreensTest, withNoListTheOverviewSaysWhereListsAreMadeAndOpensNothing)
{
    sql("DELETE FROM \"PurchaseGroup\"");
    open();
    EXPECT_EQ(detail(), nullptr);
    EXPECT_FALSE(in<QLabel>(overview, "emptyListLabel")->isHidden());
}

TEST_F(PurchaseScreensTest, aListIsFilledEditedReorderedCheckedOffSentToExpensesAndClearedWithItsRows)
{
    open();
    countShoppingChanges();
    ASSERT_NE(detail(), nullptr);
    // Every change of the list reaches its view as row signals that keep the model consistent.
    const QAbstractItemModelTester checked(detail()->table()->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(saysNoPurchases());
    TableModel* model = detail()->table()->tableModel();
    EXPECT_EQ(model->rowCount(model->index(3, 0)), 0); // no totals row

    // Three items through the editor; the price is an expression with a decimal comma.
    pressEdit();
    for (const auto& [name, price] : {std::pair{"Хлеб", "40"}, {"Молоко", "80,5"}, {"Сыр", "100+200"}}) {
        tap(0, 0);
        fill(name, price, " к ужину ");
        done();
        EXPECT_EQ(navigation->topViewController(), detail());
    }
    pressEdit();
    EXPECT_EQ(posted, 3);
    EXPECT_EQ(section(1), (QStringList{"Хлеб", "Молоко", "Сыр"}));
    std::vector<Purchase> items = stored();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].price, 80.5);
    EXPECT_EQ(items[2].price, 300.0);
    EXPECT_EQ(items[0].comment, "к ужину");
    EXPECT_EQ(items[0].userId, userId);
    const qint32 bread = items[0].moId;
    const qint32 milk = items[1].moId;
    const qint32 cheese = items[2].moId;
    EXPECT_EQ(rows(), (std::vector<Row>{{bread, 1}, {milk, 1}, {cheese, 1}}));
    EXPECT_EQ(rowIndex(1, 1).data(TableModel::DetailTextRole).toString(), "80.50");

    // Edited in edit mode: the item keeps its place and gets a change row.
    forgetRows();
    pressEdit();
    press(1, 1, Button::edit);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(in<QLineEdit>(editor(), "priceField")->text(), "80.50");
    in<QLineEdit>(editor(), "nameField")->setText(QStringLiteral("Кефир"));
    done();
    pressEdit();
    EXPECT_EQ(section(1), (QStringList{"Хлеб", "Кефир", "Сыр"}));
    EXPECT_EQ(stored()[1].price, 80.5);
    EXPECT_EQ(rows(), (std::vector<Row>{{milk, 2}}));

    // Bread moved down past kefir: two change rows, told to the shopping screens.
    forgetRows();
    posted = 0;
    moveSelected(1, 0, Qt::Key_Down);
    EXPECT_EQ(section(1), (QStringList{"Кефир", "Хлеб", "Сыр"}));
    EXPECT_EQ(storedOrder(), (QStringList{"Кефир", "Хлеб", "Сыр"}));
    EXPECT_EQ(rows(), (std::vector<Row>{{milk, 2}, {bread, 2}}));
    EXPECT_EQ(posted, 1);
    moveSelected(1, 2, Qt::Key_Down); // past the end: nothing moves, nothing is told
    EXPECT_EQ(section(1), (QStringList{"Кефир", "Хлеб", "Сыр"}));
    EXPECT_EQ(posted, 1);

    // Dragged with the mouse: cheese to the top and back down, a change row each that moved;
    // a drop on itself moves nothing and tells nothing.
    forgetRows();
    drag({1, 2}, {1, 0});
    EXPECT_EQ(section(1), (QStringList{"Сыр", "Кефир", "Хлеб"}));
    EXPECT_EQ(storedOrder(), (QStringList{"Сыр", "Кефир", "Хлеб"}));
    EXPECT_EQ(rows().size(), 3u);
    drag({1, 1}, {1, 1});
    EXPECT_EQ(section(1), (QStringList{"Сыр", "Кефир", "Хлеб"}));
    drag({1, 0}, {1, 2});
    EXPECT_EQ(section(1), (QStringList{"Кефир", "Хлеб", "Сыр"}));
    EXPECT_EQ(storedOrder(), (QStringList{"Кефир", "Хлеб", "Сыр"}));
    EXPECT_EQ(posted, 3);
    for (const Row& row : rows())
        EXPECT_EQ(row.actionId, ChangeListCD::change);

    // Checked off and back, and in bulk: no rows; each write is told.
    forgetRows();
    posted = 0;
    tap(1, 1);
    EXPECT_EQ(section(2), QStringList{"Хлеб"});
    pressBulk(Button::allBought);
    EXPECT_EQ(section(2), (QStringList{"Кефир", "Хлеб", "Сыр"}));
    pressBulk(Button::allNotBought);
    EXPECT_TRUE(section(2).isEmpty());
    tap(1, 2);
    EXPECT_EQ(section(2), QStringList{"Сыр"});
    EXPECT_TRUE(stored()[2].isBuying);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(posted, 4);

    // A bought item goes to the expense form by its id; the press on its button is no tap on the
    // row (the item stays bought), and a press let go off the button does nothing at all.
    EXPECT_TRUE(button(1, 0, Button::toExpense).isEmpty()) << "an item to buy has no way there";
    press(2, 0, Button::toExpense);
    EXPECT_EQ(expenses, std::vector<qint32>{cheese});
    EXPECT_EQ(section(2), QStringList{"Сыр"});
    const QRect toExpense = button(2, 0, Button::toExpense);
    QTest::mousePress(table()->viewport(), Qt::LeftButton, {}, toExpense.center());
    QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, toExpense.topLeft() - QPoint(10, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(expenses, std::vector<qint32>{cheese});
    EXPECT_EQ(section(2), QStringList{"Сыр"});
    // From the keys alone: Space on the row presses its button.
    table()->setCurrentIndex(rowIndex(2, 0));
    QTest::keyClick(table(), Qt::Key_Space);
    EXPECT_EQ(expenses, (std::vector<qint32>{cheese, cheese}));
    EXPECT_EQ(section(2), QStringList{"Сыр"});

    // Cleared after the question: a delete row each, to buy from the end, then the bought.
    pressBulk(Button::clear);
    ASSERT_FALSE(alerts.visible().empty());
    alerts.press(alerts.visible().back(), QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(rows(), (std::vector<Row>{{bread, 3}, {milk, 3}, {cheese, 3}}));
    EXPECT_TRUE(saysNoPurchases());
}

// A row dragged with the mouse lands in the place of the row it is let go over, wherever in that
// row (its top edge, upper half, lower half or bottom edge) and whichever way it went, in either
// half of the list. The list is as the service sends it: the items entered on its site share the
// priority 0, those added here have their own.
TEST_F(PurchaseScreensTest, aDraggedRowLandsInThePlaceOfTheRowItIsLetGoOver)
{
    const char* const toBuy[] = {"Молоко", "Хлеб", "Сыр", "Кефир"};
    const char* const bought[] = {"Чай", "Кофе", "Сахар"};
    for (int i = 0; i < 4; ++i)
        addPurchase(60001 + i, toBuy[i], 10, 301, i < 2 ? 0 : 60001 + i);
    for (int i = 0; i < 3; ++i)
        addPurchase(60011 + i, bought[i], 10, 301, i < 2 ? 0 : 60011 + i, true);
    const QString asSent = QStringLiteral(
        "UPDATE \"Purchase\" SET \"priority\" = CASE WHEN \"moId\" IN (60001, 60002, 60011, 60012) THEN 0 "
        "ELSE \"moId\" END");
    open();
    ASSERT_NE(detail(), nullptr);

    enum Where { topEdge, upperHalf, lowerHalf, bottomEdge };
    struct Case {
        int section;
        int from;
        int to;
        Where where;
    };
    const Case cases[] = {
        {1, 2, 0, topEdge},   {1, 2, 0, lowerHalf},  {1, 3, 0, upperHalf}, {1, 3, 0, bottomEdge}, {1, 1, 0, lowerHalf},
        {1, 3, 1, upperHalf}, {1, 3, 2, bottomEdge}, {1, 2, 1, lowerHalf}, {1, 0, 1, topEdge},    {1, 0, 1, lowerHalf},
        {1, 0, 3, upperHalf}, {1, 1, 2, bottomEdge}, {1, 1, 3, lowerHalf}, {1, 0, 2, upperHalf},  {1, 2, 3, topEdge},
        {2, 2, 0, upperHalf}, {2, 1, 0, bottomEdge}, {2, 0, 1, topEdge},   {2, 0, 2, lowerHalf},  {2, 1, 2, upperHalf},
    };
    for (const Case& c : cases) {
        sql(asSent);
        StoreEvents::shared().announce(StoreEvents::shopping);
        QCoreApplication::processEvents();
        QStringList expected = section(c.section);
        ASSERT_EQ(expected.size(), c.section == 1 ? 4 : 3);
        expected.move(c.from, c.to);
        const QRect target = table()->rectForRow({c.section, c.to});
        const int y = c.where == topEdge ? target.top()
            : c.where == upperHalf       ? target.top() + target.height() / 4
            : c.where == lowerHalf       ? target.bottom() - target.height() / 4
                                         : target.bottom();
        dragTo({c.section, c.from}, QPoint(target.center().x(), y));
        EXPECT_EQ(section(c.section), expected)
            << "section " << c.section << ": " << c.from << " -> " << c.to << " at " << int(c.where);
        if (c.section == 1) {
            EXPECT_EQ(storedOrder(), expected) << c.from << " -> " << c.to << " at " << int(c.where);
        }
    }
}

// The savings items stand above the ordinary ones, and a drag with the mouse stays within the
// dragged item's group: dropped on a row of the other group it lands on its group's nearest row,
// and no row the person did not move changes its place. The items come as the service sends them,
// all of priority 0, with large sums in both currencies; then two share the highest priority.
TEST_F(PurchaseScreensTest, aDragAcrossSavingsAndOrdinaryItemsStaysInTheDraggedItemsGroup)
{
    addPurchase(60001, "Копилка на отпуск", 9876543.21, 301, 0, false, true);
    addPurchase(60002, "Копилка на машину", 12345678.9, 302, 0, false, true);
    addPurchase(60003, "Холодильник", 1999999.99, 302, 0);
    addPurchase(60004, "Телевизор", 7654321.5, 301, 0);
    open();
    ASSERT_NE(detail(), nullptr);
    const QStringList asSent{"Копилка на отпуск", "Копилка на машину", "Холодильник", "Телевизор"};
    ASSERT_EQ(section(1), asSent);

    drag({1, 2}, {1, 0}); // an ordinary item onto the first savings item: its group has no row there
    EXPECT_EQ(section(1), asSent);
    EXPECT_EQ(storedOrder(), asSent);
    EXPECT_TRUE(rows().empty());

    drag({1, 3}, {1, 0}); // the last onto the first: first of the ordinary items
    const QStringList ordinarySwapped{"Копилка на отпуск", "Копилка на машину", "Телевизор", "Холодильник"};
    EXPECT_EQ(section(1), ordinarySwapped);
    EXPECT_EQ(storedOrder(), ordinarySwapped);

    drag({1, 0}, {1, 3}); // a savings item onto the last row: last of the savings items
    const QStringList bothSwapped{"Копилка на машину", "Копилка на отпуск", "Телевизор", "Холодильник"};
    EXPECT_EQ(section(1), bothSwapped);
    EXPECT_EQ(storedOrder(), bothSwapped);

    // Two ordinary items at the highest priority: the one dragged up lands above the other.
    sql(QStringLiteral("UPDATE \"Purchase\" SET \"priority\" = 2147483647 WHERE \"moId\" IN (60003, 60004)"));
    StoreEvents::shared().announce(StoreEvents::shopping);
    QCoreApplication::processEvents();
    QStringList topSwapped = section(1);
    topSwapped.move(3, 2);
    drag({1, 3}, {1, 2});
    EXPECT_EQ(section(1), topSwapped);
    EXPECT_EQ(storedOrder(), topSwapped);
}

// The painted buttons from the keys alone, as their button widgets took them: Tab brings the keys
// to each in turn (the bulk actions, and "в траты" of a bought item), and Space, Return or Enter
// presses the one they are on.
TEST_F(PurchaseScreensTest, theRowsButtonsAreReachedByTabAndPressedByTheKeys)
{
    addPurchase(60001, "Хлеб", 40, 301, 1);
    addPurchase(60002, "Сыр", 300, 301, 2);
    open();
    ASSERT_NE(detail(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(navigation.get()));
    table()->setFocus();
    const auto tabTo = [&](Button which) {
        return tabUntil([&] {
            const auto on = keyFocusIn(*table());
            return table()->hasFocus() && on && on->button == int(which);
        });
    };
    ASSERT_TRUE(tabTo(Button::allBought));
    QTest::keyClick(table(), Qt::Key_Space);
    EXPECT_EQ(section(2), (QStringList{"Хлеб", "Сыр"}));
    ASSERT_TRUE(tabTo(Button::toExpense));
    EXPECT_EQ(keyFocusIn(*table())->row, rowIndex(2, 0));
    QTest::keyClick(table(), Qt::Key_Return);
    EXPECT_EQ(expenses, std::vector<qint32>{60001});
    EXPECT_EQ(section(2), (QStringList{"Хлеб", "Сыр"})) << "the key pressed the button, not the row";
    ASSERT_TRUE(tabTo(Button::allNotBought));
    QTest::keyClick(table(), Qt::Key_Enter);
    EXPECT_TRUE(section(2).isEmpty());
    ASSERT_TRUE(tabTo(Button::clear));
    QTest::keyClick(table(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_FALSE(alerts.visible().empty());
    alerts.press(alerts.visible().back(), QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(saysNoPurchases());
}

// A change the list reads again without a difference on screen, or with one elsewhere in it,
// keeps the row the user is on and the scroll position.
TEST_F(PurchaseScreensTest, theCurrentRowAndTheScrollSurviveAChangeElsewhere)
{
    for (int i = 0; i < 40; ++i)
        addPurchase(60001 + i, QStringLiteral("Товар %1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), 10 + i,
                    301, i + 1);
    open();
    ASSERT_NE(detail(), nullptr);
    const QAbstractItemModelTester checked(table()->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(table()->tableModel(), &QAbstractItemModel::modelReset);
    table()->setCurrentIndex(rowIndex(1, 30));
    table()->scrollTo(rowIndex(1, 25), QAbstractItemView::PositionAtTop);
    const int scrolled = table()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    StoreEvents::shared().announce(StoreEvents::shopping); // as after another list's change
    QCoreApplication::processEvents();
    sql("UPDATE \"Purchase\" SET \"price\" = 99 WHERE \"moId\" = 60001");
    StoreEvents::shared().announce(StoreEvents::shopping);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowIndex(1, 0).data(TableModel::DetailTextRole).toString(), "99.00");
    EXPECT_EQ(table()->currentIndex(), rowIndex(1, 30));
    EXPECT_EQ(table()->currentIndex().data().toString(), "Товар 30");
    EXPECT_EQ(table()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(resets.count(), 0);
}

// In edit mode a tap still checks an item off, and the list re-sorts under the tap: the row goes along to "Куплено" as
// the current one, so the Delete key offers the item tapped, not the one that took its place; once it is deleted, no
// row is current and Delete offers nothing.
TEST_F(PurchaseScreensTest, theDeleteKeyOffersTheItemTappedAfterTheListReSortedIt)
{
    addPurchase(60001, "Молоко", 80, 301, 1);
    addPurchase(60002, "Кофе", 500, 301, 2);
    addPurchase(60003, "Хлеб", 40, 301, 3);
    open();
    pressEdit();
    tap(ShoppingListModel::mustBuySection, 0);
    ASSERT_EQ(section(ShoppingListModel::boughtSection), QStringList{"Молоко"});
    EXPECT_EQ(table()->currentIndex().data().toString(), "Молоко");

    QTest::keyClick(table(), Qt::Key_Delete);
    QMenu* menu = shownRowMenu(*table());
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(section(ShoppingListModel::mustBuySection), (QStringList{"Кофе", "Хлеб"}));
    EXPECT_TRUE(section(ShoppingListModel::boughtSection).isEmpty());
    EXPECT_EQ(stored().size(), 2u);

    QTest::keyClick(table(), Qt::Key_Delete);
    EXPECT_EQ(shownRowMenu(*table()), nullptr);
    EXPECT_EQ(stored().size(), 2u);
}

// Deleting an item in the middle of a long list scrolled to it leaves no row current and the list where it was, and the
// keys go on from its place, not from the list's top.
TEST_F(PurchaseScreensTest, afterAnItemIsDeletedTheKeysGoOnFromItsPlace)
{
    for (int i = 0; i < 40; ++i)
        addPurchase(60001 + i, QStringLiteral("Товар %1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), 10 + i,
                    301, i + 1);
    open();
    pressEdit();
    EXPECT_EQ(keysAfterDeletingByKeys(*table(), {ShoppingListModel::mustBuySection, 20}), "");
    EXPECT_EQ(stored().size(), 34u);
}

TEST_F(PurchaseScreensTest, theEditorRefusesABadNameOrPriceKeepsTheFormAndWritesNothing)
{
    open();
    struct Case {
        const char* name;
        const char* price;
        const char* message;
    };
    const QString priceMessage = QStringLiteral("Введите правильное значение стоимости");
    const Case cases[] = {
        {"", "5", "Выберите необходимую категорию затрат"},
        {"   ", "5", "Выберите необходимую категорию затрат"},
        {"Хлеб", "abc", "Введите правильное значение стоимости"},
        {"Хлеб", "1/0", "Введите правильное значение стоимости"},
        {"Хлеб", "0", "Введите правильное значение стоимости"},
        {"Хлеб", "", "Введите правильное значение стоимости"},
        {"Хлеб", "5-7", "Введите правильное значение стоимости"},
        {"Хлеб", "1e12", "Введите правильное значение стоимости"},
        {"Хлеб", "9223372036855", "Значение суммы не должно превышать 9223372036854"},
    };
    for (const Case& c : cases) {
        pressEdit();
        tap(0, 0);
        fill(c.name, c.price);
        done();
        ASSERT_NE(editor(), nullptr) << c.price;
        EXPECT_EQ(messages().back(), QString::fromUtf8(c.message)) << c.name << " / " << c.price;
        EXPECT_EQ(in<QLineEdit>(editor(), "priceField")->text(), QString::fromUtf8(c.price));
        navigation->popViewController();
        pressEdit();
    }
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(rows().empty());

    // A write the store refuses keeps the form, says so and tells no screen.
    sql("CREATE TRIGGER \"refuse\" BEFORE INSERT ON \"Purchase\" BEGIN SELECT RAISE(ABORT, 'injected'); END");
    countShoppingChanges();
    pressEdit();
    tap(0, 0);
    fill("Дом", "9223372036854");
    done();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(messages().back(), Localized(QStringLiteral("Не удалось провести операцию")));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(posted, 0);

    // The largest price the service holds is taken.
    sql("DROP TRIGGER \"refuse\"");
    done();
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].price, 9223372036854.0);
    EXPECT_EQ(posted, 1);
}

// On the tablet the price is typed on the amount keyboard in a popover under its field. A click
// outside the popover closes it and does what it was aimed at, with the real clicks of a person:
// one click moves the typing to the comment, one click on "Готово" saves the item.
TEST_F(PurchaseScreensTest, aClickOutsideThePriceKeyboardClosesItAndDoesWhatItWasAimedAt)
{
    const QPointer<PurchaseDetailViewController> tabletEditor = openTabletEditor();
    ASSERT_NE(tabletEditor, nullptr);
    auto* name = in<QLineEdit>(tabletEditor, "nameField");
    auto* price = in<QLineEdit>(tabletEditor, "priceField");
    auto* comment = in<QLineEdit>(tabletEditor, "commentField");
    const auto keyboardUp = [&] {
        const CustomTextFieldKeyboard* keyboard = tabletEditor ? tabletEditor->priceKeyboard() : nullptr;
        return keyboard && keyboard->isVisible();
    };
    const auto typeOnKeyboard = [&](const char* keys) {
        for (const char key : std::string_view(keys)) {
            ASSERT_TRUE(keyboardUp());
            clickThroughWindow(tabletEditor->priceKeyboard()->key(QString(QLatin1Char(key))));
        }
    };
    clickThroughWindow(name);
    typeText(name, QStringLiteral("Чай"));
    clickThroughWindow(price);
    typeOnKeyboard("12");

    // The comment's end, which the popover leaves in sight.
    const QPoint commentEnd(comment->width() - 10, comment->height() / 2);
    const QPoint atCommentEnd = comment->mapToGlobal(commentEnd);
    ASSERT_FALSE(tabletEditor->priceKeyboard()->window()->frameGeometry().contains(atCommentEnd));
    clickThroughWindow(comment, commentEnd);
    EXPECT_FALSE(keyboardUp());
    EXPECT_TRUE(comment->hasFocus()) << "the click outside the keyboard reached the comment";
    typeText(comment, QStringLiteral("к обеду"));

    clickThroughWindow(price);
    typeOnKeyboard("5");
    QToolButton* done = doneButton();
    ASSERT_NE(done, nullptr);
    clickThroughWindow(done);
    EXPECT_FALSE(keyboardUp());
    EXPECT_EQ(detail()->navigationController()->topViewController(), detail()) << "one click on Готово saved";
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].name, QStringLiteral("Чай"));
    EXPECT_EQ(stored()[0].price, 125.0);
    EXPECT_EQ(stored()[0].comment, QStringLiteral("к обеду"));
}

// The price keyboard closed by a click on the editor's empty part leaves the keys with the price
// field: a click on the field opens it again, as a click on the operation screen's amount field
// does, and a click on the field while it is open leaves it up.
TEST_F(PurchaseScreensTest, aClickOnThePriceFieldThatKeptTheKeysOpensTheKeyboard)
{
    const QPointer<PurchaseDetailViewController> tabletEditor = openTabletEditor();
    ASSERT_NE(tabletEditor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigation.get()));
    auto* price = in<QLineEdit>(tabletEditor, "priceField");
    const auto keyboardUp = [&] {
        const CustomTextFieldKeyboard* keyboard = tabletEditor ? tabletEditor->priceKeyboard() : nullptr;
        return keyboard && keyboard->isVisible();
    };
    clickThroughWindow(price);
    ASSERT_TRUE(keyboardUp());
    // A click on the editor's empty part, below its fields and clear of the keyboard.
    const QPoint empty(10, tabletEditor->height() - 10);
    ASSERT_FALSE(tabletEditor->priceKeyboard()->window()->frameGeometry().contains(tabletEditor->mapToGlobal(empty)));
    clickThroughWindow(tabletEditor, empty);
    ASSERT_FALSE(keyboardUp());
    ASSERT_TRUE(price->hasFocus());

    clickThroughWindow(price);
    ASSERT_TRUE(keyboardUp()) << "the click on the field that kept the keys opened no keyboard";
    clickThroughWindow(price);
    EXPECT_TRUE(keyboardUp()) << "a click on its field left the keyboard closed";
}

// A window lying over the editor (glancepad, which stays on top; another program's; another of the
// application's) takes a click on it for itself: with the price keyboard up the click closes the
// keyboard and presses nothing of the editor hidden under it. On a real desktop the window is
// another program's and the clicks are the pointer's own (shopping_ui_keypad_desktop).
TEST_F(PurchaseScreensTest, aClickOnAWindowOverTheEditorClosesThePriceKeyboardAndPressesNothingUnderIt)
{
    const QPointer<PurchaseDetailViewController> tabletEditor = openTabletEditor();
    ASSERT_NE(tabletEditor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigation.get()));
    const auto keyboardUp = [&] {
        const CustomTextFieldKeyboard* keyboard = tabletEditor ? tabletEditor->priceKeyboard() : nullptr;
        return keyboard && keyboard->isVisible();
    };
    auto* name = in<QLineEdit>(tabletEditor, "nameField");
    name->setText(QStringLiteral("Чай"));
    auto* price = in<QLineEdit>(tabletEditor, "priceField");
    QToolButton* done = doneButton();
    ASSERT_NE(done, nullptr);
    int pressed = 0;
    QObject::connect(done, &QToolButton::pressed, [&] { ++pressed; });
    WindowOver over(QRect(done->mapToGlobal(QPoint(0, 0)), done->size()));
    ASSERT_TRUE(over.shown());

    pointerClickAt(price->mapToGlobal(price->rect().center()));
    ASSERT_TRUE(waitFor("the keyboard up", keyboardUp));
    pointerClickAt(done->mapToGlobal(done->rect().center()));
    EXPECT_TRUE(waitFor("the keyboard closed", [&] { return !keyboardUp(); }));
    EXPECT_TRUE(runPostedWork());
    EXPECT_EQ(pressed, 0) << "Готово, hidden under the window, was pressed";
    EXPECT_EQ(detail()->navigationController()->topViewController(), tabletEditor.data());
    EXPECT_TRUE(stored().empty());
}

TEST_F(PurchaseScreensTest, aListGoneFromTheStoreLeavesItsScreenAtTheNextReload)
{
    addList(2, "Дом", true, userId);
    open();
    tapList(1);
    ASSERT_EQ(navigation->topViewController(), detail());
    sql("DELETE FROM \"PurchaseGroup\" WHERE \"moId\" = 2");
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    EXPECT_EQ(navigation->topViewController(), overview);
    EXPECT_EQ(overview->table()->tableModel()->rowCount(overview->table()->tableModel()->index(0, 0)), 1);
}

TEST_F(PurchaseScreensTest, whileASyncRunsAddingAndDeletingAreRefusedButCheckOffAndClearingWork)
{
    addPurchase(60001, "Хлеб", 40, 301, 1);
    addPurchase(60002, "Сыр", 300, 301, 2);
    open();
    syncRunning = true;
    pressEdit();
    tap(0, 0);
    EXPECT_EQ(navigation->topViewController(), detail());
    EXPECT_EQ(messages().back(), Localized(QStringLiteral("Wait for a while")));
    EXPECT_TRUE(deleteByKeys(*detail()->table(), {1, 0}));
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(messages().size(), 2);
    pressEdit();

    tap(1, 0);
    EXPECT_TRUE(stored()[0].isBuying);
    pressBulk(Button::clear);
    alerts.press(alerts.visible().back(), QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(rows(), (std::vector<Row>{{60002, 3}, {60001, 3}}));

    // Once it is over, a row delete goes through.
    syncRunning = false;
    addPurchase(60003, "Чай", 90, 302, 3);
    StoreEvents::shared().announce(StoreEvents::shopping);
    QCoreApplication::processEvents();
    forgetRows();
    pressEdit();
    TableView* list = detail()->table();
    list->setCurrentIndex(list->tableModel()->indexForRow({1, 0}));
    QTest::keyClick(list, Qt::Key_Delete); // only offers the delete
    ASSERT_NE(shownRowMenu(*list), nullptr);
    QTest::keyClick(shownRowMenu(*list), Qt::Key_Escape);
    EXPECT_EQ(stored().size(), 1u) << "Escape left it";
    EXPECT_TRUE(deleteByKeys(*list, {1, 0}));
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(rows(), (std::vector<Row>{{60003, 3}}));
}

TEST_F(PurchaseScreensTest, anItemsCurrencyIsPickedInTheCurrencyPickerAndTheTotalsFollowIt)
{
    addPurchase(60001, "Хлеб", 40.1, 301, 1);
    addPurchase(60002, "Сыр", 300.2, 301, 2);
    sql(QStringLiteral("UPDATE \"Purchase\" SET \"userId\" = %1").arg(memberId)); // another member's
    open();
    pressEdit();
    press(1, 1, Button::edit);
    in<QPushButton>(editor(), "currencyButton")->click();
    QCoreApplication::processEvents();
    auto* picker = qobject_cast<SelectCurrencyViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    const QStringList names = {picker->table()->tableModel()->indexForRow({0, 0}).data().toString(),
                               picker->table()->tableModel()->indexForRow({0, 1}).data().toString()};
    click(picker->table(), picker->table()->rectForRow({0, int(names.indexOf("Euro"))}).center());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(in<QPushButton>(editor(), "currencyButton")->text(), "Eur");
    done();
    pressEdit();
    EXPECT_EQ(stored()[1].userId, userId); // whoever saves it becomes its user
    EXPECT_EQ(stored()[0].userId, memberId);
    const auto totals = detail()->list().recountCurrencyArray();
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].currency.name, "RUB");
    EXPECT_DOUBLE_EQ(totals[0].sum, 40.1);
    EXPECT_EQ(totals[1].currency.name, "Euro");
    EXPECT_DOUBLE_EQ(totals[1].sum, 300.2);
    const QString shown = detail()->table()->tableModel()->indexForRow({3, 0}).data().toString();
    EXPECT_EQ(shown, "Итого: ");
}

} // namespace
