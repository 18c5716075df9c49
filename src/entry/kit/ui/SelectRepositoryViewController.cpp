/*
 * Runs the place picker: a PlaceListModel over the places, following the store while the picker
 * lives. A tap hands the chosen place to the SetRepositoryDelegate through the callback that
 * nomButtonRepository_ selects, then closes the picker.
 */
#include "entry/kit/ui/SelectRepositoryViewController.h"

#include "entry/kit/ui/PlaceListModel.h"
#include "entry/kit/ui/SetRepositoryDelegate.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"

SelectRepositoryViewController::SelectRepositoryViewController(SetRepositoryDelegate* parent, int nomButtonRepository,
                                                               UICoreDataManage& places, QWidget* widgetParent)
    : ViewController(widgetParent)
    , parent_(parent)
    , nomButtonRepository_(nomButtonRepository)
    , model_(new PlaceListModel(places, this))
    , table_(new TableView(this))
{
    setTitle(Localized(QStringLiteral("Выбор места хранения денег")));
    table_->fillScreen(this, nullptr, this);
    table_->setTableModel(model_);
    // The picker follows the store for as long as it lives.
    model_->startFollowing();
}

void SelectRepositoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    const MyObject place = model_->places()[std::size_t(indexPath.row)];
    // 1 calls setRepositoryWith. 2 and 3 call setRepositoryWithAndType with that number as the
    // type. Any other number hands nothing back but still closes the picker.
    if (nomButtonRepository_ == 1)
        parent_->setRepositoryWith(place);
    else if (nomButtonRepository_ == 2 || nomButtonRepository_ == 3)
        parent_->setRepositoryWithAndType(place, nomButtonRepository_);
    ScreenPresenter::close(*this);
}
