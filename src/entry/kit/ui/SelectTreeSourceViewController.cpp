/*
 * Specialises the category picker for income sources. Only the title, the tree's contents and the
 * loan button's title differ from the category picker.
 */
#include "entry/kit/ui/SelectTreeSourceViewController.h"

#include "platform/Localization.h"
#include "store/screens/UICoreDataStorage.h"

SelectTreeSourceViewController::SelectTreeSourceViewController(SelectCategoryDelegate* parentController,
                                                               UICoreDataStorage& storage, UserDefaults& defaults,
                                                               QWidget* parent)
    : SelectCategoryViewController(parentController, storage, defaults, parent)
{
    setTitle(Localized(QStringLiteral("Выбор источника")));
}

std::vector<MyObject> SelectTreeSourceViewController::treeObjects() const
{
    // The two false flags are passed as they stand. A failed read gives an empty tree rather than
    // an error.
    return storage_.getSourceTreeWithHidenWithDuty(false, false).value_or(std::vector<MyObject>{});
}

QString SelectTreeSourceViewController::loanButtonTitle() const
{
    return Localized(QStringLiteral("Взять в долг"));
}
