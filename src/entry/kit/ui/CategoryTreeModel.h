#pragma once
// The rows of the category and source pickers: the open part of the tree of the objects the
// picker lists (indented by level, groups with their open or closed mark), or, while a text is
// typed, the roots and their direct children whose names contain it. Each row is named by its
// object's key. The first reading restores the groups closed before when asked to, or opens
// every group; a reading after a change in the store opens every group again. Closing a group
// is remembered for the next time a picker opens.
#include "entry/kit/CategoryTree.h"
#include "entry/kit/ClosedCategories.h"
#include "entry/kit/ui/StoreListModel.h"

#include <functional>
#include <vector>

class CategoryTreeModel final : public StoreListModel {
    Q_OBJECT
public:
    // `objects` reads what the tree is made of.
    CategoryTreeModel(std::function<std::vector<MyObject>()> objects, UserDefaults& defaults, QObject* parent);

    // Whether the first reading brings back the roots closed before.
    void setRestoresClosedGroups(bool restores) { restoresClosedGroups_ = restores; }
    // The rows for the text typed (empty: the tree).
    void setSearchText(const QString& text);
    // Opens or closes the group shown in `row`; a search row does nothing.
    void toggleGroupAt(int row);
    // The object shown in `row`.
    const MyObject& objectAt(int row) const;

private:
    void read() override;
    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    bool isSearching() const { return !searchText_.isEmpty(); }

    std::function<std::vector<MyObject>()> objects_;
    ClosedCategories closedCategories_;
    bool restoresClosedGroups_ = false;
    bool read_ = false;
    CategoryTree tree_;
    QString searchText_;
    std::vector<MyObject> searchResults_;
};
