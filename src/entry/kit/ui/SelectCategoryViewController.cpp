#include "entry/kit/ui/SelectCategoryViewController.h"

#include "entry/core/EntryLog.h"
#include "entry/kit/ui/SelectCategoryDelegate.h"
#include "entry/kit/ui/SelectRepositoryForLendDelegate.h"
#include "entry/kit/ui/SelectRepositoryForLendViewController.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/SearchTableView.h"
#include "platform/ui/TableView.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

#include <QVBoxLayout>

SelectCategoryViewController::SelectCategoryViewController(SelectCategoryDelegate* parentController,
                                                           UICoreDataStorage& storage, UserDefaults& defaults,
                                                           QWidget* parent)
    : ViewController(parent)
    , storage_(storage)
    , parentController_(parentController)
    , closedCategories_(defaults)
    , view_(new SearchTableView(this))
{
    connect(&StoreEvents::shared(), &StoreEvents::placesChanged, this, &SelectCategoryViewController::refreshAfterSync);
    setTitle(Localized(QStringLiteral("Выбор категории")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->table()->setDataSource(this);
    view_->table()->setDelegate(this);
    connect(view_, &SearchTableView::searchTextChanged, this,
            &SelectCategoryViewController::filterContentForSearchText);
}

void SelectCategoryViewController::viewDidLoad()
{
    treeCategories_ = CategoryTree::build(treeObjects());
    if (restoresClosedGroups() && closedCategories_.exists())
        treeCategories_.restoreRoots(closedCategories_.ids());
    else
        treeCategories_.openAll();
    view_->table()->reloadData();
}

std::vector<MyObject> SelectCategoryViewController::treeObjects() const
{
    return storage_.getCategoriesTreeWithHidenWithDuty(false, false).value_or(std::vector<MyObject>{});
}

void SelectCategoryViewController::offerLoans(SelectRepositoryForLendDelegate* lendParent, UICoreDataManage& lookups)
{
    auto* loan = new QAction(loanButtonTitle(), this);
    loan->setObjectName(QStringLiteral("loanBarButton"));
    connect(loan, &QAction::triggered, this,
            [this, lendParent, &lookups] { switchParentToLendOrBorrowMode(lendParent, lookups); });
    setRightBarButtons({loan});
}

QString SelectCategoryViewController::loanButtonTitle() const
{
    return Localized(QStringLiteral("Дать в долг"));
}

void SelectCategoryViewController::switchParentToLendOrBorrowMode(SelectRepositoryForLendDelegate* lendParent,
                                                                  UICoreDataManage& lookups)
{
    auto debtPlaces = lookups.repositoriesForLendBorrow();
    if (!debtPlaces) // the user can still name the debtor on the form
        qCWarning(lwEntry) << "debt places not read:" << debtPlaces.error().message;
    if (!debtPlaces || !debtPlaces.value() || debtPlaces.value()->empty()) {
        lendParent->switchLend();
        ScreenPresenter::close(*this);
        return;
    }
    ScreenPresenter::replace(*this, new SelectRepositoryForLendViewController(lendParent, *debtPlaces.value()));
}

void SelectCategoryViewController::refreshAfterSync()
{
    treeCategories_ = CategoryTree::build(treeObjects());
    treeCategories_.openAll();
    filterContentForSearchText(view_->searchText());
}

void SelectCategoryViewController::filterContentForSearchText(const QString& text)
{
    isSearching_ = !text.isEmpty();
    searchResults_ = isSearching_ ? treeCategories_.search(text) : std::vector<MyObject>{};
    view_->table()->reloadData();
}

int SelectCategoryViewController::numberOfRowsInSection(int /*section*/) const
{
    return isSearching_ ? int(searchResults_.size()) : treeCategories_.countRows();
}

TableCell SelectCategoryViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    if (isSearching_) {
        cell.text = searchResults_[std::size_t(indexPath.row)].name;
        return cell;
    }
    const CategoryTree::Node* node = treeCategories_.nodeAtRow(indexPath.row);
    cell.text = node->category.name;
    cell.indentationLevel = node->level;
    if (node->hasChildren())
        cell.group = node->closed ? TableCell::Group::Closed : TableCell::Group::Open;
    return cell;
}

void SelectCategoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    const MyObject chosen =
        isSearching_ ? searchResults_[std::size_t(indexPath.row)] : treeCategories_.nodeAtRow(indexPath.row)->category;
    parentController_->setCategoryWith(chosen);
    ScreenPresenter::close(*this);
}

void SelectCategoryViewController::didToggleGroupAt(const IndexPath& indexPath)
{
    if (isSearching_)
        return;
    treeCategories_.switchClosedKeyAtRow(indexPath.row, closedCategories_);
    view_->table()->reloadData();
}
