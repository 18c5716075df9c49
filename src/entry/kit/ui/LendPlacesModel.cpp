/*
 * Serves a fixed list of debt places plus one trailing row for the "New lend" button, acting as
 * its own data source. The button row is always the last one, at index places_.size().
 */
#include "entry/kit/ui/LendPlacesModel.h"

#include "entry/kit/ui/PlaceCell.h"
#include "platform/Localization.h"

LendPlacesModel::LendPlacesModel(std::vector<MyObject> places, QObject* parent)
    : TableModel(parent)
    , places_(std::move(places))
{
    setDataSource(this);
}

bool LendPlacesModel::isNewLendRow(const QModelIndex& index) const
{
    // Headers and invalid indexes are never the button row.
    return index.isValid() && !isHeader(index) && indexPathOf(index) == newLendRow();
}

int LendPlacesModel::numberOfRowsInSection(int /*section*/) const
{
    // One more than the places, so an empty list still shows the button row.
    return int(places_.size()) + 1;
}

TableCell LendPlacesModel::cellForRowAt(const IndexPath& indexPath) const
{
    if (indexPath == newLendRow()) {
        TableCell button;
        button.text = Localized(QStringLiteral("New lend"));
        button.selectable = false; // only its button starts a new loan
        return button;
    }
    return placeCell(places_[std::size_t(indexPath.row)]);
}
