#pragma once
// The tree of the category and source pickers: roots are the objects without a parent, each
// level sorted by `sort`; an object missing from the given (visible) list takes its whole
// subtree with it. The picker shows the open part of the tree as rows, depth first; closing a
// group closes everything under it, opening one opens only the group itself, and the ids of the
// groups the user closed are kept for the next load (where only roots are restored).
//
// Search matches in memory, never in SQL: the trimmed text is compared case- and
// diacritic-insensitively with the names of every root's direct children and of the root itself,
// so "%", "_", quotes and any script are plain characters.
#include "store/entities/MyObject.h"

#include <QList>

#include <vector>

class ClosedCategories;

class CategoryTree {
public:
    struct Node {
        MyObject category;
        int level = 0;
        bool closed = false;
        std::vector<Node> children;

        bool hasChildren() const { return !children.empty(); }
    };

    static CategoryTree build(const std::vector<MyObject>& visible);

    const std::vector<Node>& roots() const { return roots_; }
    // The rows of the open part of the tree.
    int countRows() const;
    // The node shown in the row; none outside the rows.
    const Node* nodeAtRow(int row) const;

    void openAll();
    // Closes (with their descendants) the roots whose ids are listed and opens every other one.
    void restoreRoots(const QList<qint32>& closedIds);
    // Opens a closed group (itself only) or closes an open one (with its descendants), and keeps
    // `stored` in step. A row without a node does nothing.
    void switchClosedKeyAtRow(int row, ClosedCategories& stored);

    std::vector<MyObject> search(const QString& text) const;
    // The form names are compared in: decomposed, without combining marks, case-folded.
    static QString folded(const QString& text);

private:
    Node* mutableNodeAtRow(int row);

    std::vector<Node> roots_;
};
