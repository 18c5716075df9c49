/*
 * Reads the store's shopping lists into groups_ and serves them as one section of rows, each
 * showing the list's name with a disclosure arrow.
 */
#include "shopping/ui/PurchaseGroupsModel.h"

#include "store/screens/UICoreDataStorage.h"

PurchaseGroupsModel::PurchaseGroupsModel(UICoreDataStorage& storage, QObject* parent)
    : StoreListModel(StoreEvents::shopping | StoreEvents::places, parent, WhileHidden::keep)
    , storage_(storage)
{
}

void PurchaseGroupsModel::read()
{
    // A failed read leaves no rows instead of keeping the old ones.
    groups_ = storage_.getPurchaseGroup().value_or(std::vector<QVariantMap>{});
}

void PurchaseGroupsModel::clear()
{
    groups_.clear();
}

int PurchaseGroupsModel::numberOfRowsInSection(int) const
{
    return int(groups_.size());
}

TableCell PurchaseGroupsModel::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = groups_[std::size_t(indexPath.row)].value(QStringLiteral("name")).toString();
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    return cell;
}

QString PurchaseGroupsModel::rowIdAt(const IndexPath& indexPath) const
{
    // The group id serves as the row's identity.
    return groups_[std::size_t(indexPath.row)].value(QStringLiteral("group_id")).toString();
}
