/*
 * Builds the picker tree recursively from a map of parents to children. Row queries walk only the
 * open nodes, depth first, the same walk rowsOf counts. The closed state lives in each node;
 * switching it also updates ClosedCategories, and search ignores it.
 */
#include "entry/kit/CategoryTree.h"

#include "entry/kit/ClosedCategories.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Node = CategoryTree::Node;

std::vector<Node> levelOf(const std::multimap<RowRef, const MyObject*>& byParent, RowRef parent, int level)
{
    std::vector<const MyObject*> members;
    for (auto [it, end] = byParent.equal_range(parent); it != end; ++it)
        members.push_back(it->second);
    // stable_sort keeps the given order among members with equal sort values, and every node
    // starts open, one level below its parent.
    std::stable_sort(members.begin(), members.end(),
                     [](const MyObject* a, const MyObject* b) { return a->sort < b->sort; });
    std::vector<Node> nodes;
    for (const MyObject* member : members)
        nodes.push_back({*member, level, false, levelOf(byParent, member->pk, level + 1)});
    return nodes;
}

void setClosed(Node& node, bool closed)
{
    node.closed = closed;
    for (Node& child : node.children)
        setClosed(child, closed);
}

int rowsOf(const std::vector<Node>& nodes)
{
    int rows = 0;
    // A closed node is one row whatever lies under it. For example, an open root with two leaves
    // and a closed root with three give 1+2+1 = 4 rows.
    for (const Node& node : nodes)
        rows += 1 + (node.closed ? 0 : rowsOf(node.children));
    return rows;
}

// The node at `row` counted from the first of `nodes`; `row` is used up as rows are passed.
template <class Nodes> auto find(Nodes& nodes, int& row) -> decltype(&nodes.front())
{
    // Example with rows A, A1, A2, B and A open: for row 3, A takes it to 2, A1 to 1, A2 to 0, and
    // then B is returned.
    for (auto& node : nodes) {
        if (row == 0)
            return &node;
        --row;
        if (node.closed)
            continue;
        if (auto* found = find(node.children, row))
            return found;
    }
    return nullptr;
}

} // namespace

CategoryTree CategoryTree::build(const std::vector<MyObject>& visible)
{
    std::set<qint64> listed;
    for (const MyObject& object : visible)
        listed.insert(object.pk);
    // A child whose parent is dropped still leaves its own children in the map, but levelOf never
    // reaches them from a placed node.
    std::multimap<RowRef, const MyObject*> byParent;
    for (const MyObject& object : visible) {
        // A child of a parent that is not listed (hidden) is not shown anywhere.
        if (!object.parent || listed.count(*object.parent))
            byParent.emplace(object.parent, &object);
    }
    CategoryTree tree;
    tree.roots_ = levelOf(byParent, std::nullopt, 0);
    return tree;
}

int CategoryTree::countRows() const
{
    return rowsOf(roots_);
}

const CategoryTree::Node* CategoryTree::nodeAtRow(int row) const
{
    return row < 0 ? nullptr : find(roots_, row);
}

CategoryTree::Node* CategoryTree::mutableNodeAtRow(int row)
{
    return row < 0 ? nullptr : find(roots_, row);
}

void CategoryTree::openAll()
{
    for (Node& root : roots_)
        setClosed(root, false);
}

void CategoryTree::restoreRoots(const QList<qint32>& closedIds)
{
    for (Node& root : roots_)
        setClosed(root, closedIds.contains(root.category.moId));
}

void CategoryTree::switchClosedKeyAtRow(int row, ClosedCategories& stored)
{
    Node* node = mutableNodeAtRow(row);
    if (!node)
        return;
    // Opening clears only this node, so its descendants, which were closed with it, reappear
    // closed. Only this id goes into or out of the store.
    if (node->closed) {
        stored.remove(node->category.moId);
        node->closed = false;
    } else {
        stored.add(node->category.moId);
        setClosed(*node, true);
    }
}

std::vector<MyObject> CategoryTree::search(const QString& text) const
{
    const QString wanted = folded(text.trimmed());
    std::vector<MyObject> found;
    const auto keep = [&](const MyObject& object) {
        if (folded(object.name).contains(wanted))
            found.push_back(object);
    };
    // Grandchildren are never searched and the closed state is ignored; each root's children come
    // before the root in the result. An empty text matches every root and child.
    for (const Node& root : roots_) {
        for (const Node& child : root.children)
            keep(child.category);
        keep(root.category);
    }
    return found;
}

QString CategoryTree::folded(const QString& text)
{
    QString bare;
    // Example: "Café" decomposes into "Cafe" plus a combining accent, the accent is dropped, and
    // the case fold gives "cafe".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    }
    return bare.toCaseFolded();
}
