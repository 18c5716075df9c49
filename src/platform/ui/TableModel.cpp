#include "platform/ui/TableModel.h"

namespace {
// Internal id of an index: 0 for a section, section + 1 for a row of that section.
constexpr quintptr sectionId = 0;
} // namespace

TableModel::TableModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

void TableModel::setDataSource(TableDataSource* dataSource)
{
    beginResetModel();
    dataSource_ = dataSource;
    endResetModel();
}

void TableModel::reload()
{
    beginResetModel();
    endResetModel();
}

QModelIndex TableModel::indexForRow(const IndexPath& indexPath) const
{
    return index(indexPath.row, 0, index(indexPath.section, 0));
}

bool TableModel::isHeader(const QModelIndex& index)
{
    return index.isValid() && index.internalId() == sectionId;
}

IndexPath TableModel::indexPathOf(const QModelIndex& index)
{
    return {static_cast<int>(index.internalId()) - 1, index.row()};
}

QModelIndex TableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, sectionId);
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex TableModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || isHeader(child))
        return {};
    return createIndex(static_cast<int>(child.internalId()) - 1, 0, sectionId);
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    if (!dataSource_ || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return dataSource_->numberOfSections();
    return isHeader(parent) ? dataSource_->numberOfRowsInSection(parent.row()) : 0;
}

int TableModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!dataSource_ || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == IsHeaderRole)
        return isHeader(index);
    if (isHeader(index))
        return role == Qt::DisplayRole ? QVariant(dataSource_->titleForHeaderInSection(index.row())) : QVariant();
    return cellData(indexPathOf(index), role);
}

QVariant TableModel::cellData(const IndexPath& indexPath, int role) const
{
    const TableCell cell = dataSource_->cellForRowAt(indexPath);
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case DetailTextRole:
        return cell.detailText;
    case Qt::DecorationRole:
        return cell.image.isNull() ? QVariant() : QVariant(cell.image);
    case Qt::ForegroundRole:
        return cell.textColor.isValid() ? QVariant(cell.textColor) : QVariant();
    case DetailColorRole:
        return cell.detailTextColor.isValid() ? QVariant(cell.detailTextColor) : QVariant();
    case AccessoryRole:
        return static_cast<int>(cell.accessory);
    case IndentationLevelRole:
        return cell.indentationLevel;
    case GroupRole:
        return static_cast<int>(cell.group);
    default:
        return {};
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!dataSource_ || !index.isValid())
        return Qt::NoItemFlags;
    if (isHeader(index))
        return Qt::ItemIsEnabled;
    const bool selectable = dataSource_->cellForRowAt(indexPathOf(index)).selectable;
    return Qt::ItemIsEnabled | (selectable ? Qt::ItemIsSelectable : Qt::NoItemFlags) | Qt::ItemNeverHasChildren;
}
