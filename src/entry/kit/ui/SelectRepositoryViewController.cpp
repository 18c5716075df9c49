#include "entry/kit/ui/SelectRepositoryViewController.h"

#include "entry/core/EntryLog.h"
#include "entry/kit/ui/PlaceIcon.h"
#include "entry/kit/ui/SetRepositoryDelegate.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataManage.h"

#include <algorithm>

namespace {
const QColor dutyColor(84, 84, 84);
} // namespace

SelectRepositoryViewController::SelectRepositoryViewController(SetRepositoryDelegate* parent, int nomButtonRepository,
                                                               UICoreDataManage& places, QWidget* widgetParent)
    : ViewController(widgetParent)
    , parent_(parent)
    , nomButtonRepository_(nomButtonRepository)
    , places_(places)
    , table_(new TableView(this))
{
    connect(&StoreEvents::shared(), &StoreEvents::placesChanged, this,
            &SelectRepositoryViewController::refreshAfterSync);
    setTitle(Localized(QStringLiteral("Выбор места хранения денег")));
    table_->fillScreen(this, this, this);
    loadRepositories();
}

void SelectRepositoryViewController::refreshAfterSync()
{
    loadRepositories();
}

void SelectRepositoryViewController::loadRepositories()
{
    auto places = places_.repositoriesForSelection();
    if (!places)
        qCWarning(lwEntry) << "places not read:" << places.error().message; // the list shows none
    arrayRepositories_ = places && places.value() ? *places.value() : std::vector<MyObject>{};
    std::stable_sort(arrayRepositories_.begin(), arrayRepositories_.end(),
                     [](const MyObject& a, const MyObject& b) { return a.isForDuty < b.isForDuty; });
    table_->reloadData();
}

int SelectRepositoryViewController::numberOfRowsInSection(int /*section*/) const
{
    return int(arrayRepositories_.size());
}

TableCell SelectRepositoryViewController::cellForRowAt(const IndexPath& indexPath) const
{
    const MyObject& place = arrayRepositories_[std::size_t(indexPath.row)];
    TableCell cell;
    cell.text = place.name;
    cell.textColor = place.isForDuty ? dutyColor : QColor(Qt::black);
    cell.image = PlaceIcon::of(place.iconData);
    return cell;
}

QString SelectRepositoryViewController::rowIdAt(const IndexPath& indexPath) const
{
    return QString::number(arrayRepositories_[std::size_t(indexPath.row)].pk);
}

void SelectRepositoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    const MyObject place = arrayRepositories_[std::size_t(indexPath.row)];
    if (nomButtonRepository_ == 1)
        parent_->setRepositoryWith(place);
    else if (nomButtonRepository_ == 2 || nomButtonRepository_ == 3)
        parent_->setRepositoryWithAndType(place, nomButtonRepository_);
    ScreenPresenter::close(*this);
}
