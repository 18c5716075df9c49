#pragma once
// The category picker: the visible categories as a tree of groups that open and close, with a
// search field over it. Closing a group is remembered for the next time the picker opens (where
// the closed roots stay closed); after a synchronisation the tree is read again with every group
// open. Typing a text shows the roots and their direct children whose names contain it; a tap
// hands the category back and closes the picker. The source picker is the same over the sources.
// Opened from the operation screen it also offers loan mode on its bar ("Дать в долг", the source
// picker "Взять в долг"): with no debt places it hands loan mode back at once, else the loan
// picker takes its place.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "store/entities/MyObject.h"

#include <vector>

class CategoryTreeModel;
class SearchTableView;
class SelectCategoryDelegate;
class SelectRepositoryForLendDelegate;
class UICoreDataManage;
class UICoreDataStorage;
class UserDefaults;

class SelectCategoryViewController : public ViewController, private TableDelegate {
    Q_OBJECT
public:
    SelectCategoryViewController(SelectCategoryDelegate* parentController, UICoreDataStorage& storage,
                                 UserDefaults& defaults, QWidget* parent = nullptr);

    SearchTableView* searchTable() const { return view_; }
    // Puts the loan switch on the bar; its choices go to `lendParent`.
    void offerLoans(SelectRepositoryForLendDelegate* lendParent, UICoreDataManage& lookups);

protected:
    void viewDidLoad() override;
    // What the tree is made of: the visible categories (the source picker: sources).
    virtual std::vector<MyObject> treeObjects() const;
    // Whether groups closed before come back closed when the picker opens.
    virtual bool restoresClosedGroups() const { return true; }
    virtual QString loanButtonTitle() const;

    UICoreDataStorage& storage_;

private:
    void didSelectRowAt(const IndexPath& indexPath) override;
    void didToggleGroupAt(const IndexPath& indexPath) override;

    void switchParentToLendOrBorrowMode(SelectRepositoryForLendDelegate* lendParent, UICoreDataManage& lookups);

    SelectCategoryDelegate* parentController_;
    CategoryTreeModel* model_;
    SearchTableView* view_;
};
