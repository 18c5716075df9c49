// Tables: the item model stays consistent (QAbstractItemModelTester) through reloads that change
// sections and rows; headers, cells and taps reach the screen's data source and delegate; a
// row is deleted through its menu, which the Delete key only offers, on the row the person chose, which the current
// row follows over a reload, or on none once a reload took it away (the list left where it was), the keys then going
// on from its place; a row its model lets move, dragged with the mouse or moved with Alt and an arrow, is moved by the
// model within its section; the buttons an item delegate paints in rows reached by Tab and pressed by the keys as
// button widgets are; a tree's groups opened and closed by their keys; a chosen row lit whole; a narrow row keeps its
// title whole and shortens its detail; a list scrolled by the wheel, the keys or its scroll bar shows what it shows
// painted afresh; the keys pass over the sections' headers.
#include "platform/ui/TableView.h"
#include "platform/ui/TableItemDelegate.h"
#include "platform/ui/TableModel.h"
#include "support/KeyWalk.h"
#include "support/ScrolledPixels.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Section {
    QString title;
    QStringList rows;
};

class ListScreen final : public TableDataSource, public TableDelegate {
public:
    std::vector<Section> sections;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> deleted;
    bool named = false; // each row named by its text, with an icon of `iconColour` made anew each time
    QColor iconColour = Qt::blue;

    int numberOfSections() const override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(int section) const override { return sections[section].rows.size(); }
    QString titleForHeaderInSection(int section) const override { return sections[section].title; }
    TableCell cellForRowAt(const IndexPath& at) const override
    {
        TableCell cell;
        cell.text = sections[at.section].rows[at.row];
        cell.detailText = QString::number(at.row);
        cell.accessory = TableCell::Accessory::DisclosureIndicator;
        cell.selectable = !cell.text.startsWith('-');
        if (named) {
            QPixmap icon(8, 8);
            icon.fill(iconColour);
            cell.image = QIcon(icon);
        }
        return cell;
    }
    QString rowIdAt(const IndexPath& at) const override
    {
        return named ? sections[at.section].rows[at.row] : QString();
    }
    void didSelectRowAt(const IndexPath& at) override { selected.push_back(at); }
    int heightForRowAt(const IndexPath& at) const override { return at.row == 0 ? 60 : 0; }
    bool canEditRowAt(const IndexPath& at) const override { return at.section == 0; }
    void commitDeleteRowAt(const IndexPath& at) override { deleted.push_back(at); }
};

// A model whose first section's rows move; it only notes what it was asked.
class MovingModel final : public TableModel {
public:
    struct Move {
        int section;
        int row;
        int before;
        friend bool operator==(const Move&, const Move&) = default;
    };
    std::vector<Move> moves;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const bool movable = index.isValid() && !isHeader(index) && index.parent().row() == 0;
        return TableModel::flags(index) | (movable ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
    }
    bool moveRows(const QModelIndex& from, int row, int count, const QModelIndex& to, int before) override
    {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(from, to) << "a row stays in its section";
        moves.push_back({from.row(), row, before});
        return true;
    }
};

// Paints push buttons in rows, each titled by one letter and numbered by it: "A" and "B" in
// "Cash", "C" in "Bank", "D" in "-Debts" (a row that cannot be tapped); notes each press.
class LetterButtons final : public TableItemDelegate {
public:
    explicit LetterButtons(QObject* parent)
        : TableItemDelegate(parent)
    {
        connect(this, &TableItemDelegate::rowButtonClicked, this,
                [this](const QModelIndex&, int letter) { pressed << QChar(letter); });
    }

    std::vector<RowButton> rowButtons(const QModelIndex& index, const QRect& cell) const override
    {
        const QString text = index.data().toString();
        const QString letters = text == "Cash" ? "AB" : text == "Bank" ? "C" : text == "-Debts" ? "D" : "";
        std::vector<RowButton> buttons;
        for (const QChar letter : letters) {
            const int left = cell.left() + 150 + int(buttons.size()) * 50;
            buttons.push_back({letter.unicode(), letter, QRect(left, cell.top() + 2, 40, cell.height() - 4)});
        }
        return buttons;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TableItemDelegate::paint(painter, option, index);
        paintRowButtons(painter, option, index);
    }

    QStringList pressed;
};

// The rows of a tree: "Food", an open group, with "Cafe" in it, and "Home", a closed one; notes
// each toggle.
class GroupScreen final : public TableDataSource, public TableDelegate {
public:
    int numberOfRowsInSection(int) const override { return 3; }
    TableCell cellForRowAt(const IndexPath& at) const override
    {
        TableCell cell;
        cell.text = QStringList{"Food", "Cafe", "Home"}[at.row];
        cell.indentationLevel = at.row == 1 ? 1 : 0;
        const TableCell::Group groups[] = {TableCell::Group::Open, TableCell::Group::None, TableCell::Group::Closed};
        cell.group = groups[at.row];
        return cell;
    }
    void didToggleGroupAt(const IndexPath& at) override { toggled.push_back(at.row); }

    std::vector<int> toggled;
};

class Table : public testing::Test {
protected:
    Table()
    {
        screen.sections = {{"Wallets", {"Cash", "Card"}}, {"", {"-Debts"}}};
        table.setDataSource(&screen);
        table.setDelegate(&screen);
        table.resize(320, 480);
        table.show();
    }
    void tap(const IndexPath& at)
    {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.rectForRow(at).center());
    }
    ListScreen screen;
    TableView table;
    QAbstractItemModelTester tester{table.tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};
} // namespace

TEST_F(Table, ModelShowsSectionsHeadersAndCells)
{
    TableModel* model = table.tableModel();
    ASSERT_EQ(model->rowCount(), 2);
    const QModelIndex wallets = model->index(0, 0);
    EXPECT_EQ(wallets.data().toString(), "Wallets");
    EXPECT_TRUE(wallets.data(TableModel::IsHeaderRole).toBool());
    ASSERT_EQ(model->rowCount(wallets), 2);
    const QModelIndex card = model->indexForRow({0, 1});
    EXPECT_EQ(card.data().toString(), "Card");
    EXPECT_EQ(card.data(TableModel::DetailTextRole).toString(), "1");
    EXPECT_EQ(card.parent(), wallets);
    EXPECT_EQ(TableModel::indexPathOf(card), (IndexPath{0, 1}));
    EXPECT_EQ(table.rectForRow({0, 0}).height(), 60) << "the delegate's height";
    EXPECT_EQ(table.visualRect(model->index(1, 0)).height(), 0) << "an untitled section shows no header";
}

TEST_F(Table, TapsReachTheDelegateOnlyForSelectableRows)
{
    tap({0, 1});
    tap({1, 0}); // "-Debts" is not selectable
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.tableModel()->index(0, 0)).center());
    EXPECT_EQ(screen.selected, (std::vector<IndexPath>{{0, 1}}));
}

TEST_F(Table, ReturnOnTheCurrentRowIsATap)
{
    table.setCurrentIndex(table.tableModel()->indexForRow({0, 1}));
    QTest::keyClick(&table, Qt::Key_Return);
    table.setCurrentIndex(table.tableModel()->indexForRow({1, 0}));
    QTest::keyClick(&table, Qt::Key_Enter); // not selectable
    EXPECT_EQ(screen.selected, (std::vector<IndexPath>{{0, 1}}));
}

TEST_F(Table, ReloadFollowsChangedData)
{
    screen.sections = {{"Only", {"A"}}, {"New", {"B", "C", "D"}}, {"Empty", {}}};
    table.reloadData();
    TableModel* model = table.tableModel();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 3);
    EXPECT_EQ(model->indexForRow({1, 2}).data().toString(), "D");

    screen.sections.clear();
    table.reloadData();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(Table, DeleteReachesTheDelegateOnlyForRowsItLetsEdit)
{
    EXPECT_TRUE(deleteByKeys(table, {0, 1}));
    EXPECT_FALSE(deleteByKeys(table, {1, 0})) << "the delegate refuses the second section";
    EXPECT_TRUE(table.deleteRowAt(table.rectForRow({0, 0}).center()));
    EXPECT_FALSE(table.deleteRowAt(table.rectForRow({1, 0}).center()));
    EXPECT_FALSE(table.deleteRowAt(table.visualRect(table.tableModel()->index(0, 0)).center())) << "a header";
    EXPECT_EQ(screen.deleted, (std::vector<IndexPath>{{0, 1}, {0, 0}}));
}

// Nothing goes by one key: Delete opens the row's menu, the right-click's, with its delete current
// under the row, and a second Delete in it deletes nothing; Escape closes it, Return or a
// click takes the delete.
TEST_F(Table, TheDeleteKeyOffersTheRowsMenuWithItsDeleteCurrent)
{
    table.setFocus();
    const auto offer = [&](const IndexPath& at) -> QMenu* {
        table.setCurrentIndex(table.tableModel()->indexForRow(at));
        QTest::keyClick(&table, Qt::Key_Delete);
        return shownRowMenu(table);
    };
    QMenu* menu = offer({0, 1});
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), "Удалить");
    EXPECT_EQ(menu->actions(), QList<QAction*>{menu->activeAction()}) << "the right-click's menu";
    EXPECT_EQ(table.viewport()->mapFromGlobal(menu->pos()), table.rectForRow({0, 1}).bottomLeft())
        << "the menu opens under the row";
    QTest::keyClick(menu, Qt::Key_Delete);
    EXPECT_TRUE(screen.deleted.empty()) << "two presses, nothing deleted";
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(shownRowMenu(table), nullptr);
    EXPECT_TRUE(screen.deleted.empty());
    EXPECT_EQ(table.currentIndex(), table.tableModel()->indexForRow({0, 1}));

    menu = offer({0, 1});
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Return);
    menu = offer({0, 0});
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
    EXPECT_EQ(screen.deleted, (std::vector<IndexPath>{{0, 1}, {0, 0}}));
}

// Rows named by the data source survive a reload: one that changed nothing keeps the selection
// and the scroll position, and rows added, taken away or moved reach the view as row signals.
TEST_F(Table, NamedRowsKeepSelectionAndScrollOverAReload)
{
    QStringList rows;
    for (int i = 0; i < 100; ++i)
        rows << QStringLiteral("Row %1").arg(i);
    screen.sections = {{"Named", rows}};
    screen.named = true;
    table.reloadData();
    TableModel* model = table.tableModel();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    table.scrollTo(model->indexForRow({0, 40}), QAbstractItemView::PositionAtTop);
    tap({0, 50});
    ASSERT_EQ(table.currentIndex(), model->indexForRow({0, 50}));
    const int scrolled = table.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    table.reloadData();
    EXPECT_EQ(table.currentIndex(), model->indexForRow({0, 50}));
    EXPECT_TRUE(table.selectionModel()->isSelected(model->indexForRow({0, 50})));
    EXPECT_EQ(table.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(resets.count() + inserted.count() + removed.count() + changed.count(), 0);
    screen.iconColour = Qt::red; // the same rows with other icons: each is repainted
    table.reloadData();
    EXPECT_EQ(changed.count(), 100);

    screen.sections[0].rows.insert(0, "New");
    screen.sections[0].rows[10] = "Row 9 renamed";
    screen.sections[0].rows.removeAt(99);
    table.reloadData();
    EXPECT_EQ(table.currentIndex().data().toString(), "Row 50") << "the selection follows its row";
    EXPECT_EQ(model->indexForRow({0, 0}).data().toString(), "New");
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 100);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 2); // "New" and the renamed row, which is another one by its name
    EXPECT_EQ(removed.count(), 2);

    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    screen.sections[0].rows.move(51, 1); // "Row 50", the selected one, to the top but one
    screen.sections[0].rows.swapItemsAt(2, 3);
    table.reloadData();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(table.currentIndex(), model->indexForRow({0, 1}));
    EXPECT_EQ(table.currentIndex().data().toString(), "Row 50");
    for (int row = 0; row < 100; ++row)
        EXPECT_EQ(model->indexForRow({0, row}).data().toString(), screen.sections[0].rows[row]) << row;
}

// The current row is the row the person chose, and the Delete key offers only that one: a reload that moves its item
// into another section takes it along (selected, the list not scrolled to it), and one that takes its item away
// leaves no row current, rather than the row that took its place.
TEST_F(Table, TheCurrentRowFollowsItsItemOverAReloadOrGoesWithIt)
{
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QStringLiteral("Row %1").arg(i);
    screen.sections = {{"Wallets", rows}, {"Closed", {"Loan", "Debts", "Gift"}}};
    screen.named = true;
    table.reloadData();
    TableModel* model = table.tableModel();
    table.setFocus();
    table.scrollToBottom();
    tap({1, 1});
    ASSERT_EQ(table.currentIndex().data().toString(), "Debts");
    const int scrolled = table.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    screen.sections[1].rows.removeAt(1);
    screen.sections[0].rows.prepend("Debts");
    table.reloadData();
    EXPECT_EQ(table.currentIndex(), model->indexForRow({0, 0}));
    EXPECT_EQ(table.selectionModel()->selectedIndexes(), QModelIndexList{model->indexForRow({0, 0})});
    EXPECT_EQ(table.verticalScrollBar()->value(), scrolled);
    QTest::keyClick(&table, Qt::Key_Delete);
    QMenu* menu = shownRowMenu(table);
    ASSERT_NE(menu, nullptr) << "the row followed into a section that offers its delete";
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(screen.deleted, (std::vector<IndexPath>{{0, 0}}));

    table.scrollToBottom(); // the menu scrolled the list to its row
    tap({0, 39});
    ASSERT_EQ(table.currentIndex(), model->indexForRow({0, 39}));
    screen.sections[0].rows.removeAt(39);
    table.reloadData();
    EXPECT_FALSE(table.currentIndex().isValid()) << table.currentIndex().data().toString().toStdString();
    EXPECT_TRUE(table.selectionModel()->selectedIndexes().isEmpty());
    QTest::keyClick(&table, Qt::Key_Delete);
    EXPECT_EQ(shownRowMenu(table), nullptr) << "no row was chosen since";
    EXPECT_EQ(screen.deleted.size(), 1u);
}

// Once the current row is deleted no row is current, and Up or Down goes on from its place in the list as it is
// scrolled: Down to the row that followed it (over a section's header), Up to the one before it; the list stays put.
TEST_F(Table, AfterTheCurrentRowIsDeletedUpAndDownGoOnFromItsPlace)
{
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QStringLiteral("Row %1").arg(i);
    screen.sections = {{"Wallets", rows}, {"Closed", {"Loan", "Gift"}}};
    screen.named = true;
    table.reloadData();
    table.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    table.setFocus();
    const struct {
        const char* deleted;
        Qt::Key key;
        const char* reached;
    } cases[] = {{"Row 20", Qt::Key_Down, "Row 21"},
                 {"Row 21", Qt::Key_Up, "Row 19"},
                 {"Row 39", Qt::Key_Down, "Loan"},
                 {"Row 38", Qt::Key_Up, "Row 37"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        const IndexPath at{0, int(screen.sections[0].rows.indexOf(c.deleted))};
        table.scrollTo(table.tableModel()->indexForRow(at), QAbstractItemView::PositionAtCenter);
        tap(at);
        ASSERT_EQ(table.currentIndex().data().toString(), c.deleted);
        QTest::keyClick(&table, Qt::Key_Delete);
        ASSERT_NE(shownRowMenu(table), nullptr);
        QTest::keyClick(shownRowMenu(table), Qt::Key_Return);
        ASSERT_EQ(screen.deleted.back(), at);
        screen.sections[0].rows.removeAt(at.row); // as the screen's store would, which it then reloads
        table.reloadData();
        const int scrolled = table.verticalScrollBar()->value();
        ASSERT_GT(scrolled, 0);
        EXPECT_FALSE(table.currentIndex().isValid());
        QTest::keyClick(&table, Qt::Key_Delete);
        EXPECT_EQ(shownRowMenu(table), nullptr) << "no row is current to offer";

        QTest::keyClick(&table, c.key);
        EXPECT_EQ(table.currentIndex().data().toString().toStdString(), c.reached);
        EXPECT_EQ(table.verticalScrollBar()->value(), scrolled) << "the list stays where it was";
    }
}

// A reload that takes the current row away, alone or with the rows beside it, leaves no row current and the list where
// it is, however far the person scrolled it from that row; the keys then go on from the row's place: Up and Down to
// the nearest rows left before and after it, Home and End to the first and last row, Page Up and Page Down a page
// from it, as they go from the row that took its place.
TEST_F(Table, AReloadThatTakesTheCurrentRowAwayLeavesTheListWhereItIsAndTheKeysGoOnFromItsPlace)
{
    screen.named = true;
    const struct {
        const char* current;
        QStringList gone;
        bool scrolledAway;
        Qt::Key key;
        const char* reached; // none: where the key goes from `standIn`, the row that took the current one's place
        const char* standIn = nullptr;
    } cases[] = {
        {"Row 30", {"Row 30"}, false, Qt::Key_End, "Later 29"},
        {"Row 30", {"Row 30"}, false, Qt::Key_Home, "Row 0"},
        {"Row 30", {"Row 30"}, false, Qt::Key_PageDown, nullptr, "Row 31"},
        {"Row 30", {"Row 30"}, false, Qt::Key_PageUp, nullptr, "Row 31"},
        {"Row 30", {"Row 29", "Row 30", "Row 31"}, false, Qt::Key_Up, "Row 28"},
        {"Row 30", {"Row 29", "Row 30", "Row 31"}, false, Qt::Key_Down, "Row 32"},
        {"Row 30", {"Row 29", "Row 30", "Row 31"}, false, Qt::Key_PageDown, nullptr, "Row 32"},
        {"Row 59", {"Row 58", "Row 59", "Loan"}, false, Qt::Key_Down, "Debts"},
        {"Row 59", {"Row 58", "Row 59", "Loan"}, false, Qt::Key_Up, "Row 57"},
        {"Loan", {"Row 59", "Loan", "Debts"}, false, Qt::Key_Up, "Row 58"},
        {"Row 30", {"Row 30"}, true, Qt::Key_Down, "Row 31"},
        {"Row 30", {"Row 29", "Row 30", "Row 31"}, true, Qt::Key_Up, "Row 28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2 gone, then key %3")
                         .arg(c.current, c.gone.join(QStringLiteral(", ")))
                         .arg(c.key)
                         .toStdString());
        QStringList rows;
        QStringList later;
        for (int i = 0; i < 60; ++i)
            rows << QStringLiteral("Row %1").arg(i);
        for (int i = 0; i < 30; ++i)
            later << QStringLiteral("Later %1").arg(i);
        screen.sections = {{"Wallets", rows}, {"Closed", {"Loan", "Debts", "Gift"}}, {"Later", later}};
        table.reloadData();
        TableModel& model = *table.tableModel();
        QScrollBar& scroll = *table.verticalScrollBar();
        const QModelIndex current = model.indexForRowId(c.current);
        table.scrollTo(current, QAbstractItemView::PositionAtCenter);
        tap(TableModel::indexPathOf(current));
        ASSERT_EQ(table.currentIndex(), current);
        if (c.scrolledAway)
            table.scrollToTop();
        const int scrolled = scroll.value();

        for (Section& section : screen.sections) {
            for (const QString& gone : c.gone)
                section.rows.removeAll(gone);
        }
        table.reloadData();
        EXPECT_FALSE(table.currentIndex().isValid()) << table.currentIndex().data().toString().toStdString();
        EXPECT_EQ(scroll.value(), scrolled) << "the list stays where it was";
        QTest::keyClick(&table, c.key);
        const QString reached = table.currentIndex().data().toString();
        const int reachedScroll = scroll.value();
        if (c.reached) {
            EXPECT_EQ(reached.toStdString(), c.reached);
            continue;
        }
        scroll.setValue(scrolled);
        table.setCurrentIndex(model.indexForRowId(c.standIn));
        QTest::keyClick(&table, c.key);
        EXPECT_NE(table.currentIndex().data().toString(), c.standIn) << "the key goes a page";
        EXPECT_EQ(reached.toStdString(), table.currentIndex().data().toString().toStdString());
        EXPECT_EQ(reachedScroll, scroll.value());
    }
}

// The chosen row's highlight covers the whole row, under its detail and mark too, not only its title's part.
TEST_F(Table, TheChosenRowsHighlightCoversTheWholeRow)
{
    tap({0, 1});
    ASSERT_TRUE(table.selectionModel()->isSelected(table.tableModel()->indexForRow({0, 1})));
    const QRect row = table.rectForRow({0, 1});
    const QImage shown = table.viewport()->grab().toImage();
    ASSERT_EQ(shown.devicePixelRatio(), 1.0);
    // Along the row's top and bottom edges, above and below its texts.
    const QColor highlight = shown.pixelColor(row.left() + 2, row.top() + 2);
    ASSERT_NE(highlight, shown.pixelColor(row.left() + 2, table.rectForRow({0, 0}).top() + 2)) << "the row is lit";
    QStringList unlit;
    for (const int y : {row.top() + 2, row.bottom() - 2}) {
        for (int x = row.left(); x <= row.right(); ++x) {
            if (shown.pixelColor(x, y) != highlight)
                unlit << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    }
    EXPECT_TRUE(unlit.isEmpty()) << unlit.size() << " points unlit, from " << unlit.value(0).toStdString() << " (row "
                                 << row.left() << " to " << row.right() << ")";
}

// What a list shows after any scroll is what it shows laid out and painted afresh where it stands: after the wheel, the
// keys that move the current row out of sight, and a click on the scroll bar, whether its first section has a title or
// none (a header row without height).
TEST_F(Table, AScrolledListShowsWhatItShowsPaintedAfresh)
{
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QStringLiteral("Row %1").arg(i);
    table.resize(320, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    for (const QString& title : {QStringLiteral("Wallets"), QString()}) {
        SCOPED_TRACE(title.isEmpty() ? "a first section without a title" : "a first section with a title");
        screen.sections = {{title, rows}, {"More", rows.mid(0, 5)}};
        table.reloadData();
        table.setCurrentIndex(table.tableModel()->indexForRow({0, 0}));
        const QStringList amiss = scrolledAmiss(table);
        EXPECT_TRUE(amiss.isEmpty()) << amiss.join("\n").toStdString();
    }
}

// The keys pass over the sections' headers: the list taking them by Tab puts them on its first row (under a header
// without a title, which is not seen), Down goes on from a section's last row to the next section's first, and Up from
// the first row stays there.
TEST_F(Table, TheKeysPassOverTheSectionsHeaders)
{
    screen.sections = {{"", {"Cash", "Card"}}, {"Debts", {"Ivan"}}};
    table.reloadData();
    table.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    table.setFocus(Qt::TabFocusReason);
    TableModel* model = table.tableModel();
    EXPECT_EQ(table.currentIndex(), model->indexForRow({0, 0}));
    const struct {
        const char* name;
        Qt::Key key;
        IndexPath to;
    } steps[] = {{"Up", Qt::Key_Up, {0, 0}},
                 {"Down", Qt::Key_Down, {0, 1}},
                 {"Down", Qt::Key_Down, {1, 0}},
                 {"Up", Qt::Key_Up, {0, 1}},
                 {"End", Qt::Key_End, {1, 0}},
                 {"Home", Qt::Key_Home, {0, 0}},
                 {"Page Down", Qt::Key_PageDown, {1, 0}},
                 {"Page Up", Qt::Key_PageUp, {0, 0}}};
    for (const auto& step : steps) {
        QTest::keyClick(&table, step.key);
        EXPECT_EQ(table.currentIndex(), model->indexForRow(step.to)) << step.name;
    }
}

// The context menu comes up without a loop of its own; its delete reaches the delegate for the
// row it was opened on, and for no row once that row was reloaded away.
TEST_F(Table, TheContextMenuDeletesTheRowItWasOpenedOn)
{
    const auto openMenu = [&](const IndexPath& at) -> QMenu* {
        const QPoint position = table.rectForRow(at).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, table.viewport()->mapToGlobal(position));
        QCoreApplication::sendEvent(table.viewport(), &event);
        for (QMenu* menu : table.findChildren<QMenu*>()) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    };
    const auto choose = [](QMenu* menu) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    EXPECT_EQ(openMenu({1, 0}), nullptr) << "the delegate lets no row of the second section go";
    QMenu* menu = openMenu({0, 1});
    ASSERT_NE(menu, nullptr);
    choose(menu);
    EXPECT_EQ(screen.deleted, (std::vector<IndexPath>{{0, 1}}));

    menu = openMenu({0, 0});
    ASSERT_NE(menu, nullptr);
    screen.sections = {{"Other", {"X"}}};
    table.reloadData();
    choose(menu);
    EXPECT_EQ(screen.deleted, (std::vector<IndexPath>{{0, 1}})) << "the row it was opened on is gone";
}

// Qt counts the place a row moves to before the move: a row dragged down lands after the row it
// was dropped on.
TEST_F(Table, ARowTheModelLetsMoveIsDraggedOrMovedByKeysWithinItsSection)
{
    TableModel* own = table.tableModel();
    MovingModel model;
    model.setDataSource(&screen);
    table.setTableModel(&model);
    screen.sections = {{"Wallets", {"Cash", "Card", "Bank"}}, {"Other", {"-Debts"}}};
    model.reload();
    const auto drag = [&](const IndexPath& from, const QPoint& to) {
        QWidget* viewport = table.viewport();
        const QPoint start = table.rectForRow(from).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, (start + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    };
    const QPoint pastTheEnd(10, table.viewport()->height() - 2);
    drag({0, 0}, table.rectForRow({0, 2}).center());
    drag({0, 2}, table.rectForRow({0, 0}).center());
    drag({0, 2}, table.rectForRow({0, 2}).center() + QPoint(0, 2)); // not far enough: a tap
    drag({0, 1}, table.rectForRow({0, 1}).center() + QPoint(0, 10)); // on itself
    drag({0, 1}, table.rectForRow({1, 0}).center()); // another section: stays
    drag({0, 1}, table.visualRect(model.index(1, 0)).center()); // a header
    drag({0, 1}, pastTheEnd);
    drag({1, 0}, table.rectForRow({0, 0}).center()); // a row that does not move
    using Move = MovingModel::Move;
    EXPECT_EQ(model.moves, (std::vector<Move>{{0, 0, 3}, {0, 2, 0}}));
    EXPECT_EQ(screen.selected, (std::vector<IndexPath>{{0, 2}})) << "only the short press was a tap";

    model.moves.clear();
    const auto altKey = [&](const IndexPath& at, Qt::Key key) {
        table.setCurrentIndex(model.indexForRow(at));
        QTest::keyClick(&table, key, Qt::AltModifier);
    };
    altKey({0, 1}, Qt::Key_Down);
    altKey({0, 1}, Qt::Key_Up);
    altKey({0, 0}, Qt::Key_Up); // the first row goes no higher
    altKey({0, 2}, Qt::Key_Down); // nor the last lower
    altKey({1, 0}, Qt::Key_Up); // a row that does not move
    EXPECT_EQ(model.moves, (std::vector<Move>{{0, 1, 3}, {0, 1, 0}}));

    // The rows change under a drag: it ends without a drop.
    model.moves.clear();
    const QPoint start = table.rectForRow({0, 0}).center();
    const QPoint end = table.rectForRow({0, 2}).center();
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(table.viewport(), end);
    model.reload();
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, end);
    EXPECT_TRUE(model.moves.empty());
    table.setTableModel(own); // the model must outlive the table that shows it
}

// Keys reach the painted buttons as they reach button widgets: Tab from the rows to each button
// in turn and on out of the list, Shift+Tab back; Return, Enter and Space press the one the keys
// are on, and any other key, or the mouse, goes back to the rows.
TEST_F(Table, ButtonsPaintedInRowsAreReachedByTabAndPressedByTheKeys)
{
    screen.sections = {{"Wallets", {"Cash", "Card", "Bank"}}, {"", {"-Debts"}}};
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* list = new TableView(&window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(list);
    layout->addWidget(after);
    list->setDataSource(&screen);
    list->setDelegate(&screen);
    auto* painter = new LetterButtons(list);
    list->setItemDelegate(painter);
    window.resize(400, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto keysOn = [&](const char* row, QChar letter) {
        const auto button = keyFocusIn(*list);
        return list->hasFocus() && button && button->row.data().toString() == row && button->button == letter.unicode();
    };

    before->setFocus();
    ASSERT_TRUE(tabUntil([&] { return list->hasFocus(); }));
    EXPECT_FALSE(keyFocusIn(*list)) << "the keys come to the rows first";
    const struct {
        const char* row;
        QChar letter;
        Qt::Key key;
    } walk[] = {{"Cash", 'A', Qt::Key_Return},
                {"Cash", 'B', Qt::Key_Space},
                {"Bank", 'C', Qt::Key_Enter},
                {"-Debts", 'D', Qt::Key_Space}};
    for (const auto& step : walk) {
        QTest::keyClick(list, Qt::Key_Tab);
        ASSERT_TRUE(keysOn(step.row, step.letter)) << step.letter.toLatin1();
        QTest::keyClick(list, step.key);
    }
    EXPECT_EQ(painter->pressed, (QStringList{"A", "B", "C", "D"}));
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "past the last button the keys leave the list";
    EXPECT_FALSE(keyFocusIn(*list));

    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_TRUE(keysOn("-Debts", 'D')) << "back into the list on its last button";
    for (const QChar letter : {'C', 'B', 'A'}) {
        QTest::keyClick(list, Qt::Key_Backtab);
        EXPECT_TRUE(keyFocusIn(*list) && keyFocusIn(*list)->button == letter.unicode()) << letter.toLatin1();
    }
    QTest::keyClick(list, Qt::Key_Backtab);
    EXPECT_TRUE(list->hasFocus() && !keyFocusIn(*list)) << "before the first button, the rows";
    QTest::keyClick(list, Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());

    // Another key, or the mouse, takes the keys back to the rows: Return then taps the row.
    painter->pressed.clear();
    list->setFocus();
    list->setCurrentIndex(list->tableModel()->indexForRow({0, 0}));
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(keysOn("Cash", 'A'));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_FALSE(keyFocusIn(*list));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rectForRow({0, 1}).center());
    EXPECT_FALSE(keyFocusIn(*list));
    EXPECT_TRUE(painter->pressed.isEmpty());
    EXPECT_EQ(screen.selected, (std::vector<IndexPath>{{0, 1}, {0, 1}}));
}

// On the rows themselves, Space presses a row's only button, and Return does on a row that
// cannot be tapped; a row with several buttons leaves the choice to Tab.
TEST_F(Table, ARowWithOneButtonTakesSpaceAndReturnWhenTheRowIsNoTap)
{
    screen.sections = {{"Wallets", {"Cash", "Card", "Bank"}}, {"", {"-Debts"}}};
    auto* painter = new LetterButtons(&table);
    table.setItemDelegate(painter);
    table.reloadData();
    const struct {
        IndexPath row;
        Qt::Key key;
        QStringList pressed;
        std::vector<IndexPath> tapped;
    } cases[] = {
        {{0, 2}, Qt::Key_Space, {"C"}, {}},     {{0, 2}, Qt::Key_Return, {}, {{0, 2}}},
        {{1, 0}, Qt::Key_Return, {"D"}, {}},    {{1, 0}, Qt::Key_Enter, {"D"}, {}},
        {{1, 0}, Qt::Key_Space, {"D"}, {}},     {{0, 0}, Qt::Key_Space, {}, {}},
        {{0, 0}, Qt::Key_Return, {}, {{0, 0}}}, {{0, 1}, Qt::Key_Space, {}, {}},
    };
    for (const auto& c : cases) {
        painter->pressed.clear();
        screen.selected.clear();
        table.setCurrentIndex(table.tableModel()->indexForRow(c.row));
        QTest::keyClick(&table, c.key);
        EXPECT_EQ(painter->pressed, c.pressed) << c.row.section << "/" << c.row.row << " key " << c.key;
        EXPECT_EQ(screen.selected, c.tapped) << c.row.section << "/" << c.row.row << " key " << c.key;
    }
}

// As in a tree view: Right or + opens a closed group, Left or - closes an open one; otherwise
// Left goes up to the row's group and Right into an open group, and the keys never leave the
// rows for the section's header.
TEST_F(Table, ATreesGroupsOpenAndCloseByTheirKeys)
{
    GroupScreen tree;
    table.setDataSource(&tree);
    table.setDelegate(&tree);
    const struct {
        int row;
        Qt::Key key;
        bool toggles;
        int then; // the current row after the key
    } cases[] = {
        {0, Qt::Key_Left, true, 0},   {0, Qt::Key_Minus, true, 0},  {0, Qt::Key_Right, false, 1},
        {0, Qt::Key_Plus, false, 0},  {2, Qt::Key_Right, true, 2},  {2, Qt::Key_Plus, true, 2},
        {2, Qt::Key_Left, false, 2},  {2, Qt::Key_Minus, false, 2}, {1, Qt::Key_Left, false, 0},
        {1, Qt::Key_Right, false, 1},
    };
    for (const auto& c : cases) {
        tree.toggled.clear();
        table.setCurrentIndex(table.tableModel()->indexForRow({0, c.row}));
        QTest::keyClick(&table, c.key);
        EXPECT_EQ(tree.toggled, c.toggles ? std::vector<int>{c.row} : std::vector<int>{})
            << "row " << c.row << " key " << c.key;
        EXPECT_EQ(table.currentIndex(), table.tableModel()->indexForRow({0, c.then}))
            << "row " << c.row << " key " << c.key;
    }
    EXPECT_TRUE(screen.selected.empty());
    table.setDataSource(&screen); // the rows must outlive the table that shows them
    table.setDelegate(&screen);
}

// The platform's painter laying out one row of a model.
class TableRows : public testing::Test {
protected:
    TableRows()
    {
        option.initFrom(&view);
        option.textElideMode = Qt::ElideRight;
    }

    // The one row of `model`, made of `title` and `detail`.
    static QModelIndex row(QStandardItemModel& model, const QString& title, const QString& detail)
    {
        auto* item = new QStandardItem(title);
        item->setData(detail, TableModel::DetailTextRole);
        model.appendRow(item);
        return model.index(0, 0);
    }

    QWidget view;
    QStyleOptionViewItem option;
    const TableItemDelegate painter;
};

// An amount is shown whole and the title gives way to it; a setting's value gives way to its
// title instead, shortened at its end so an address keeps its scheme, host and port.
TEST_F(TableRows, AnAmountStaysWholeAndASettingsValueGivesWayToItsTitle)
{
    const QString comment = QStringLiteral("12:05  Продукты — из СМС: покупка в магазине у дома");
    const QString exchange = QStringLiteral("12:05  Кошелёк — обмен");
    const QString address = QStringLiteral("https://ledgerwick.example.org:8443/soap/v2/endpoint");
    const QString origin = QStringLiteral("https://ledgerwick.example.org:8443/");
    const struct {
        const char* row;
        QString title;
        QString detail;
        bool givesWay;
        QString room; // the texts the row has room for, besides its margins and mark
        bool titleWhole;
        bool detailWhole;
    } cases[] = {
        {"an amount beside a long comment", comment, QStringLiteral("-2000.00 Руб"), false,
         QStringLiteral("-2000.00 Руб 12:05 "), false, true},
        {"an exchange's amounts", exchange, QStringLiteral("-9000.00 Рубль → 10000.00 Доллар"), false,
         QStringLiteral("-9000.00 Рубль → 10000.00 Доллар 12:05 "), false, true},
        {"an amount with room for both", QStringLiteral("Продукты"), QStringLiteral("-2000.00 Руб"), false,
         QStringLiteral("Продукты -2000.00 Руб          "), true, true},
        {"the totals of several currencies", QStringLiteral("Итого: "), QStringLiteral("100.00 Руб\n-5.00 Дол"), false,
         QStringLiteral("Итого: 100.00 Руб          "), true, true},
        {"the server's address", QStringLiteral("Адрес сервера"), address, true,
         QStringLiteral("Адрес сервера ") + origin + QStringLiteral("soap"), true, false},
        {"a value with room for both", QStringLiteral("Language"), QStringLiteral("English"), true,
         QStringLiteral("Language English          "), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QStandardItemModel model;
        const QModelIndex index = row(model, c.title, c.detail);
        model.setData(index, c.givesWay, TableModel::DetailGivesWayRole);
        model.setData(index, int(TableCell::Accessory::DisclosureIndicator), TableModel::AccessoryRole);
        option.rect = QRect(0, 0, option.fontMetrics.horizontalAdvance(c.room) + 80, 36);
        const TableItemDelegate::ShownTexts shown = painter.shownTexts(option, index);
        EXPECT_EQ(shown.title == c.title, c.titleWhole) << shown.title.toStdString();
        EXPECT_EQ(shown.detail == c.detail, c.detailWhole) << shown.detail.toStdString();
        if (!c.titleWhole) {
            EXPECT_TRUE(shown.title.startsWith(QStringLiteral("12:05"))) << "the title shows what room is left";
        }
        if (c.givesWay && !c.detailWhole) {
            EXPECT_TRUE(shown.detail.startsWith(origin) && shown.detail.endsWith(QStringLiteral("…")))
                << "shortened at its end: " << shown.detail.toStdString();
        }
    }
}

// Sums of several currencies stand one per line and the row is as tall as they need; a title
// short of room keeps what says when the row is (its time, or the whole of a period's name), and
// the amount's lines lie whole inside the row.
TEST_F(TableRows, SeveralSumsStandOnePerLineAndTheTitleKeepsItsTimeOrPeriod)
{
    const QString sums = QStringLiteral("-2 000 000.00 Руб\n-1 234 567.89 Дол\n-987 654.32 Евр\n-876 543.21 Юан");
    const QString time = QStringLiteral("12:30");
    const struct {
        const char* row;
        QString title;
        int kept;
    } cases[] = {
        {"an operation", time + QStringLiteral("  Дом — ремонт квартиры после потопа"), int(time.size())},
        {"a day of the week", QStringLiteral("Понедельник 14.12"), 17},
        {"a total", QStringLiteral("Итого: "), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QStandardItemModel model;
        const QModelIndex index = row(model, c.title, sums);
        model.setData(index, c.kept, TableModel::TextKeptRole);
        const QSize size = painter.sizeHint(option, index);
        EXPECT_GE(size.height(), 4 * option.fontMetrics.lineSpacing()) << "as tall as its four lines";
        // Room for the widest sum and a little more.
        option.rect =
            QRect(0, 0, option.fontMetrics.horizontalAdvance(QStringLiteral("-2 000 000.00 Руб")) + 60, size.height());
        const TableItemDelegate::ShownTexts shown = painter.shownTexts(option, index);
        EXPECT_EQ(shown.detail, sums);
        EXPECT_TRUE(shown.title.startsWith(c.title.left(c.kept))) << shown.title.toStdString();
        EXPECT_TRUE(option.rect.contains(shown.detailRect));
        EXPECT_GE(shown.detailRect.width(), option.fontMetrics.horizontalAdvance(sums.section('\n', 0, 0)));
    }
}
