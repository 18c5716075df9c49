// The pickers' category tree without a store: building from the visible objects (a hidden
// parent takes its subtree along), the rows of the open part, closing and opening with the
// remembered list and the restore of roots, and the search matching names literally in memory.
#include "entry/kit/CategoryTree.h"
#include "entry/kit/ClosedCategories.h"
#include "platform/UserDefaults.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

MyObject object(qint64 pk, const char* name, RowRef parent = std::nullopt, qint32 sort = 0)
{
    MyObject made;
    made.pk = pk;
    made.moId = qint32(pk) + 200;
    made.name = QString::fromUtf8(name);
    made.parent = parent;
    made.sort = sort;
    return made;
}

QStringList rows(const CategoryTree& tree)
{
    QStringList shown;
    for (int row = 0; row < tree.countRows(); ++row) {
        const CategoryTree::Node* node = tree.nodeAtRow(row);
        shown << QString(node->level, QLatin1Char('-')) + node->category.name;
    }
    return shown;
}

QStringList names(const std::vector<MyObject>& objects)
{
    QStringList all;
    for (const MyObject& o : objects)
        all << o.name;
    return all;
}

class CategoryTreeTest : public ::testing::Test {
protected:
    // Еда (Кафе (Кофе), Магазин), Дом; a child of the hidden pk 9 is listed but has no parent.
    std::vector<MyObject> visible{
        object(1, "Еда", std::nullopt, 2), object(2, "Кафе", 1, 1),           object(3, "Кофе", 2),
        object(4, "Магазин", 1, 0),        object(5, "Дом", std::nullopt, 1), object(6, "Орфан", 9)};
    ScratchDir dir;
    UserDefaults defaults{dir.file("defaults.json")};
    ClosedCategories closed{defaults};
};

TEST_F(CategoryTreeTest, BuildsSortedLevelsWithoutHiddenSubtrees)
{
    CategoryTree tree = CategoryTree::build(visible);
    tree.openAll();
    EXPECT_EQ(rows(tree), (QStringList{"Дом", "Еда", "-Магазин", "-Кафе", "--Кофе"}));
    EXPECT_FALSE(tree.nodeAtRow(2)->hasChildren());
    EXPECT_EQ(tree.nodeAtRow(5), nullptr);
    EXPECT_EQ(tree.nodeAtRow(-1), nullptr);
}

TEST_F(CategoryTreeTest, ClosingIsRememberedAndOnlyRootsComeBackClosed)
{
    CategoryTree tree = CategoryTree::build(visible);
    tree.openAll();
    EXPECT_FALSE(closed.exists());
    tree.switchClosedKeyAtRow(3, closed); // Кафе
    tree.switchClosedKeyAtRow(1, closed); // Еда, with Кафе below it
    EXPECT_EQ(rows(tree), (QStringList{"Дом", "Еда"}));
    EXPECT_EQ(closed.ids(), (QList<qint32>{202, 201}));

    tree.switchClosedKeyAtRow(1, closed); // opening opens Еда only
    EXPECT_EQ(rows(tree), (QStringList{"Дом", "Еда", "-Магазин", "-Кафе"}));
    EXPECT_EQ(closed.ids(), (QList<qint32>{202}));
    tree.switchClosedKeyAtRow(1, closed);

    CategoryTree reloaded = CategoryTree::build(visible);
    reloaded.restoreRoots(closed.ids());
    EXPECT_EQ(rows(reloaded), (QStringList{"Дом", "Еда"}));
    reloaded.switchClosedKeyAtRow(1, closed);
    EXPECT_EQ(rows(reloaded), (QStringList{"Дом", "Еда", "-Магазин", "-Кафе"}));
    EXPECT_EQ(closed.ids(), (QList<qint32>{202}));

    CategoryTree again = CategoryTree::build(visible); // Кафе is no root: open again
    again.restoreRoots(closed.ids());
    EXPECT_EQ(rows(again), (QStringList{"Дом", "Еда", "-Магазин", "-Кафе", "--Кофе"}));
}

TEST_F(CategoryTreeTest, SearchMatchesRootsAndTheirChildrenLiterally)
{
    std::vector<MyObject> odd = visible;
    for (const auto& [pk, name] : std::vector<std::pair<qint64, const char*>>{
             {10, "100% сок"}, {11, "a_b"}, {12, "Bob's \"bar\""}, {13, "Ёлка"}, {14, "Crème"}})
        odd.push_back(object(pk, name, 5));
    const CategoryTree tree = CategoryTree::build(odd);
    const std::vector<std::pair<QString, QStringList>> cases{
        {"%", {"100% сок"}},
        {"_", {"a_b"}},
        {"'s \"", {"Bob's \"bar\""}},
        {"  кАф ", {"Кафе"}}, // trimmed, any case
        {"елк", {"Ёлка"}}, // marks aside
        {"creme", {"Crème"}},
        {"Коф", {}}, // a grandchild is not searched
        {"е", {"Ёлка", "Кафе", "Еда"}}, // Дом's children first, then Еда's, each root after them
        {"Дом", {"Дом"}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(names(tree.search(text)), expected) << text.toStdString();
}

} // namespace
