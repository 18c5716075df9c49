/*
 * Feeds the place picker from repositoriesForSelection. read() copies the places, or takes an
 * empty list on an error or a missing value, then orders them. Each row adds the place's icon to
 * the shared place cell and is named by the place key.
 */
#include "entry/kit/ui/PlaceListModel.h"

#include "entry/core/EntryLog.h"
#include "entry/kit/ui/PlaceCell.h"
#include "entry/kit/ui/PlaceIcon.h"
#include "store/screens/UICoreDataManage.h"

#include <algorithm>

PlaceListModel::PlaceListModel(UICoreDataManage& places, QObject* parent)
    : StoreListModel(StoreEvents::places, parent)
    , lookups_(places)
{
}

void PlaceListModel::read()
{
    auto places = lookups_.repositoriesForSelection();
    if (!places)
        qCWarning(lwEntry) << "places not read:" << places.error().message; // the list shows none
    // A failed read and a result with no list both give an empty picker.
    places_ = places && places.value() ? *places.value() : std::vector<MyObject>{};
    // false sorts before true, so debt places go last; stable_sort keeps each group in the order
    // it was read.
    std::stable_sort(places_.begin(), places_.end(),
                     [](const MyObject& a, const MyObject& b) { return a.isForDuty < b.isForDuty; });
}

void PlaceListModel::clear()
{
    places_.clear();
}

int PlaceListModel::numberOfRowsInSection(int /*section*/) const
{
    return int(places_.size());
}

TableCell PlaceListModel::cellForRowAt(const IndexPath& indexPath) const
{
    const MyObject& place = places_[std::size_t(indexPath.row)];
    TableCell cell = placeCell(place);
    cell.image = PlaceIcon::of(place.iconData);
    return cell;
}

QString PlaceListModel::rowIdAt(const IndexPath& indexPath) const
{
    return QString::number(places_[std::size_t(indexPath.row)].pk);
}
