/*
 * Rebuilds a category tree from the objects callback on each read. It shows either the tree's
 * visible rows or, while searching, the flat search results. Closed groups are kept in
 * closedCategories_, backed by UserDefaults, and a row number means different things in the two
 * modes.
 */
#include "entry/kit/ui/CategoryTreeModel.h"

#include <utility>

CategoryTreeModel::CategoryTreeModel(std::function<std::vector<MyObject>()> objects, UserDefaults& defaults,
                                     QObject* parent)
    : StoreListModel(StoreEvents::places, parent)
    , objects_(std::move(objects))
    , closedCategories_(defaults)
{
}

void CategoryTreeModel::read()
{
    tree_ = CategoryTree::build(objects_());
    // Only the first read restores the saved closed groups, and only when restoring is on and a
    // saved set exists; every later read opens all groups.
    if (!std::exchange(read_, true) && restoresClosedGroups_ && closedCategories_.exists())
        tree_.restoreRoots(closedCategories_.ids());
    else
        tree_.openAll();
    // Results are redone against the new tree.
    searchResults_ = isSearching() ? tree_.search(searchText_) : std::vector<MyObject>{};
}

void CategoryTreeModel::clear()
{
    tree_ = {};
    searchResults_.clear();
}

void CategoryTreeModel::setSearchText(const QString& text)
{
    searchText_ = text;
    searchResults_ = isSearching() ? tree_.search(searchText_) : std::vector<MyObject>{};
    reload();
}

void CategoryTreeModel::toggleGroupAt(int row)
{
    // Groups cannot be toggled while the list shows flat search results.
    if (isSearching())
        return;
    tree_.switchClosedKeyAtRow(row, closedCategories_);
    reload();
}

const MyObject& CategoryTreeModel::objectAt(int row) const
{
    // row must be in range for the current mode; neither path checks it.
    return isSearching() ? searchResults_[std::size_t(row)] : tree_.nodeAtRow(row)->category;
}

int CategoryTreeModel::numberOfRowsInSection(int /*section*/) const
{
    return isSearching() ? int(searchResults_.size()) : tree_.countRows();
}

TableCell CategoryTreeModel::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    if (isSearching()) {
        cell.text = searchResults_[std::size_t(indexPath.row)].name;
        return cell;
    }
    const CategoryTree::Node* node = tree_.nodeAtRow(indexPath.row);
    cell.text = node->category.name;
    cell.indentationLevel = node->level;
    // Only a node with children shows the open or closed mark; a leaf keeps the default group.
    if (node->hasChildren())
        cell.group = node->closed ? TableCell::Group::Closed : TableCell::Group::Open;
    return cell;
}

QString CategoryTreeModel::rowIdAt(const IndexPath& indexPath) const
{
    return QString::number(objectAt(indexPath.row).pk);
}
