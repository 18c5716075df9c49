/*
 * The category picker screen: a searchable table over a CategoryTreeModel whose objects come from
 * treeObjects, with the search text fed straight into the model. viewDidLoad sets whether closed
 * groups are restored and starts following the store, so it has to run before rows are needed. A
 * tapped row hands its object to the opener and closes the picker, while toggling a group goes to
 * the model. offerLoans adds a bar button that either switches the opener to lend mode or replaces
 * this screen with the debt place picker.
 */
#include "entry/kit/ui/SelectCategoryViewController.h"

#include "entry/core/EntryLog.h"
#include "entry/kit/ui/CategoryTreeModel.h"
#include "entry/kit/ui/SelectCategoryDelegate.h"
#include "entry/kit/ui/SelectRepositoryForLendDelegate.h"
#include "entry/kit/ui/SelectRepositoryForLendViewController.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/SearchTableView.h"
#include "platform/ui/TableView.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

#include <QVBoxLayout>

SelectCategoryViewController::SelectCategoryViewController(SelectCategoryDelegate* parentController,
                                                           UICoreDataStorage& storage, UserDefaults& defaults,
                                                           QWidget* parent)
    : ViewController(parent)
    , storage_(storage)
    , parentController_(parentController)
    , model_(new CategoryTreeModel([this] { return treeObjects(); }, defaults, this))
    , view_(new SearchTableView(this))
{
    setTitle(Localized(QStringLiteral("Выбор категории")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->table()->setTableModel(model_);
    view_->table()->setDelegate(this);
    connect(view_, &SearchTableView::searchTextChanged, model_, &CategoryTreeModel::setSearchText);
}

void SelectCategoryViewController::viewDidLoad()
{
    // The picker follows the store for as long as it lives.
    model_->setRestoresClosedGroups(restoresClosedGroups());
    model_->startFollowing();
}

std::vector<MyObject> SelectCategoryViewController::treeObjects() const
{
    // A failed read gives an empty tree.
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
    // With no debt places to choose from, the opener switches to lend at once and the picker
    // closes instead of showing an empty list.
    if (!debtPlaces || !debtPlaces.value() || debtPlaces.value()->empty()) {
        lendParent->switchLend();
        ScreenPresenter::close(*this);
        return;
    }
    // Otherwise the debt place picker takes this screen's place, given the places read here.
    ScreenPresenter::replace(*this, new SelectRepositoryForLendViewController(lendParent, *debtPlaces.value()));
}

void SelectCategoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // The row indexes the model's current rows, whether they are tree rows or search rows.
    const MyObject chosen = model_->objectAt(indexPath.row);
    parentController_->setCategoryWith(chosen);
    ScreenPresenter::close(*this);
}

void SelectCategoryViewController::didToggleGroupAt(const IndexPath& indexPath)
{
    // The model ignores this on a search row.
    model_->toggleGroupAt(indexPath.row);
}
