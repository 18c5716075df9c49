/*
 * Feeds the currency picker's table from the storage. read() fills currencies_ with the non-hidden
 * currencies, and the row methods index that vector by table row. setEditing stores the mode and
 * reloads, so every row's accessory follows the new mode.
 */
#include "entry/kit/ui/CurrencyListModel.h"

#include "store/screens/UICoreDataStorage.h"

CurrencyListModel::CurrencyListModel(UICoreDataStorage& storage, QObject* parent)
    : StoreListModel(StoreEvents::places, parent)
    , storage_(storage)
{
}

void CurrencyListModel::setEditing(bool editing)
{
    editing_ = editing;
    reload();
}

void CurrencyListModel::read()
{
    // An empty result from the storage gives an empty picker rather than an error.
    currencies_ = storage_.getNonHiddenCurrancies().value_or(std::vector<Currency>{});
}

void CurrencyListModel::clear()
{
    currencies_.clear();
}

int CurrencyListModel::numberOfRowsInSection(int /*section*/) const
{
    return int(currencies_.size());
}

TableCell CurrencyListModel::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = currencies_[std::size_t(indexPath.row)].name;
    if (editing_)
        cell.accessory = TableCell::Accessory::DisclosureIndicator;
    return cell;
}

QString CurrencyListModel::rowIdAt(const IndexPath& indexPath) const
{
    return QString::number(currencies_[std::size_t(indexPath.row)].pk);
}
