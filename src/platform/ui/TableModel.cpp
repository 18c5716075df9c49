/*
 * Serves the rows of a TableDataSource as a two-level item model whose internal ids tell a section
 * header from the rows under it. For a source that names every row, it keeps a copy of the
 * sections, and every count, text and flag is read from that copy. On reload it compares the fresh
 * rows with the copy section by section and sends remove, move, insert and change signals.
 * Otherwise the copy stays empty, each read asks the source directly, and reload resets the model.
 * aboutToReload comes before either path and reloaded after it.
 */
#include "platform/ui/TableModel.h"

#include <QSet>

#include <algorithm>

namespace {
// Internal id of an index: 0 for a section, section + 1 for a row of that section.
constexpr quintptr sectionId = 0;

// Icons are made anew by each reading: the same picture is the same icon.
bool sameImage(const QIcon& a, const QIcon& b)
{
    // The same cache key means the same icon, and two null icons count as equal.
    if (a.cacheKey() == b.cacheKey() || (a.isNull() && b.isNull()))
        return true;
    const QList<QSize> sizes = a.availableSizes();
    // Only the first available size is compared pixel by pixel, and differing size lists mean
    // different pictures.
    if (a.isNull() || b.isNull() || sizes.isEmpty() || sizes != b.availableSizes())
        return false;
    return a.pixmap(sizes.first()).toImage() == b.pixmap(sizes.first()).toImage();
}

bool sameCell(const TableCell& a, const TableCell& b)
{
    // Any field that differs makes the row send dataChanged in applySection.
    return a.text == b.text && a.detailText == b.detailText && sameImage(a.image, b.image) &&
        a.textColor == b.textColor && a.detailTextColor == b.detailTextColor && a.detailGivesWay == b.detailGivesWay &&
        a.textKept == b.textKept && a.accessory == b.accessory && a.selectable == b.selectable &&
        a.indentationLevel == b.indentationLevel && a.group == b.group;
}

template <class Rows> QStringList idsOf(const Rows& rows)
{
    QStringList ids;
    for (const auto& row : rows)
        ids << row.id;
    return ids;
}

// The ids of `ids` that `other` holds too, in their order.
QStringList sharedWith(const QStringList& ids, const QSet<QString>& other)
{
    QStringList shared;
    for (const QString& id : ids) {
        if (other.contains(id))
            shared << id;
    }
    return shared;
}
} // namespace

TableModel::TableModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

void TableModel::setDataSource(TableDataSource* dataSource)
{
    // The source is swapped inside the reset, so views never pair old counts with the new source.
    beginResetModel();
    dataSource_ = dataSource;
    kept_ = namedRows();
    endResetModel();
    emit reloaded();
}

void TableModel::reload()
{
    emit aboutToReload();
    std::optional<std::vector<Section>> fresh = namedRows();
    // Row signals need both the kept copy and the fresh rows named and shaped alike; otherwise the
    // fresh rows, or nothing, become the copy through a reset.
    if (fresh && kept_ && canApply(*fresh)) {
        for (int section = 0; section < int(fresh->size()); ++section)
            applySection(section, (*fresh)[std::size_t(section)]);
    } else {
        beginResetModel();
        kept_ = std::move(fresh);
        endResetModel();
    }
    emit reloaded();
}

std::optional<std::vector<TableModel::Section>> TableModel::namedRows() const
{
    if (!dataSource_)
        return std::nullopt;
    std::vector<Section> sections;
    for (int section = 0; section < dataSource_->numberOfSections(); ++section) {
        Section named{dataSource_->titleForHeaderInSection(section), {}};
        for (int row = 0; row < dataSource_->numberOfRowsInSection(section); ++row) {
            QString id = dataSource_->rowIdAt({section, row});
            // One row without an id turns the whole list into an unnamed one, read afresh from the
            // source each time.
            if (id.isEmpty())
                return std::nullopt;
            named.rows.push_back({std::move(id), dataSource_->cellForRowAt({section, row})});
        }
        sections.push_back(std::move(named));
    }
    return sections;
}

bool TableModel::canApply(const std::vector<Section>& fresh) const
{
    // Row signals cannot add or drop sections, so a changed section count forces a reset.
    if (fresh.size() != kept_->size())
        return false;
    for (std::size_t section = 0; section < fresh.size(); ++section) {
        const QStringList before = idsOf((*kept_)[section].rows);
        const QStringList after = idsOf(fresh[section].rows);
        const QSet<QString> beforeSet(before.begin(), before.end());
        const QSet<QString> afterSet(after.begin(), after.end());
        // A repeated id shrinks the set, for example ids a, b, a give a set of 2 against a list of
        // 3, and the rows could not be told apart.
        if (beforeSet.size() != before.size() || afterSet.size() != after.size())
            return false;
    }
    return true;
}

void TableModel::applySection(int section, Section& fresh)
{
    // A section's header index is the parent of its rows in every row signal.
    const QModelIndex parent = index(section, 0);
    Section& shown = (*kept_)[std::size_t(section)];
    if (shown.title != fresh.title) {
        shown.title = fresh.title;
        emit dataChanged(parent, parent);
    }
    std::vector<Row>& rows = shown.rows;
    const QStringList after = idsOf(fresh.rows);
    const QSet<QString> staying(after.begin(), after.end());
    // Removing from the bottom up keeps each row number still valid when its beginRemoveRows is
    // sent.
    for (int row = int(rows.size()) - 1; row >= 0; --row) {
        if (staying.contains(rows[std::size_t(row)].id))
            continue;
        beginRemoveRows(parent, row, row);
        rows.erase(rows.begin() + row);
        endRemoveRows();
    }
    // The rows that stay take the order of `fresh`, each moved to its place.
    const QStringList left = idsOf(rows);
    // These are the fresh ids of the rows still shown: shown a, b, c and fresh c, x, a give the
    // order c, a.
    const QStringList order = sharedWith(after, QSet<QString>(left.begin(), left.end()));
    for (int row = 0; row < int(order.size()); ++row) {
        // With shown a, b, c and order c, a, b, row 0 moves c from 2 to 0, giving c, a, b, and the
        // rest already match.
        if (rows[std::size_t(row)].id == order[row])
            continue;
        // Always from further down, so the row lands right at `row`.
        const auto from =
            std::find_if(rows.begin() + row, rows.end(), [&](const Row& r) { return r.id == order[row]; });
        const int source = int(from - rows.begin());
        // The source is always below the destination, so Qt's destination row is the row's final
        // place.
        beginMoveRows(parent, source, source, parent, row);
        // The rotation moves only that one element up to the destination, leaving the rows in
        // between in their order.
        std::rotate(rows.begin() + row, from, from + 1);
        endMoveRows();
    }
    // What is left is in the order of `fresh`: a row that is not where `fresh` has it is new.
    for (int row = 0; row < int(fresh.rows.size()); ++row) {
        Row& wanted = fresh.rows[std::size_t(row)];
        if (row < int(rows.size()) && rows[std::size_t(row)].id == wanted.id) {
            if (!sameCell(rows[std::size_t(row)].cell, wanted.cell)) {
                // The fresh cell is moved out, which is why applySection takes the fresh section
                // by non-const reference.
                rows[std::size_t(row)].cell = std::move(wanted.cell);
                emit dataChanged(index(row, 0, parent), index(row, 0, parent));
            }
            continue;
        }
        beginInsertRows(parent, row, row);
        rows.insert(rows.begin() + row, std::move(wanted));
        endInsertRows();
    }
}

QModelIndex TableModel::indexForRow(const IndexPath& indexPath) const
{
    return index(indexPath.row, 0, index(indexPath.section, 0));
}

QString TableModel::rowIdOf(const QModelIndex& index) const
{
    // An index of another model, a header, or a list without a kept copy yields an empty id.
    if (!kept_ || !index.isValid() || index.model() != this || isHeader(index))
        return {};
    const IndexPath at = indexPathOf(index);
    return (*kept_)[std::size_t(at.section)].rows[std::size_t(at.row)].id;
}

QModelIndex TableModel::indexForRowId(const QString& id) const
{
    if (!kept_ || id.isEmpty())
        return {};
    for (std::size_t section = 0; section < kept_->size(); ++section) {
        const std::vector<Row>& rows = (*kept_)[section].rows;
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.id == id; });
        if (found != rows.end())
            return indexForRow({int(section), int(found - rows.begin())});
    }
    return {};
}

bool TableModel::isHeader(const QModelIndex& index)
{
    return index.isValid() && index.internalId() == sectionId;
}

IndexPath TableModel::indexPathOf(const QModelIndex& index)
{
    // For a header this gives section -1, so callers check isHeader first.
    return {static_cast<int>(index.internalId()) - 1, index.row()};
}

QModelIndex TableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, sectionId);
    // A row stores its section plus one, leaving 0 for headers: row 3 of section 2 has internal id
    // 3.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex TableModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || isHeader(child))
        return {};
    // The parent is rebuilt from the stored section number alone, without touching the kept copy.
    return createIndex(static_cast<int>(child.internalId()) - 1, 0, sectionId);
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    if (!dataSource_ || parent.column() > 0)
        return 0;
    // Counts come from the kept copy when there is one, so they agree with the row signals already
    // sent.
    if (!parent.isValid())
        return kept_ ? int(kept_->size()) : dataSource_->numberOfSections();
    // Rows have no children, and neither does any index outside column 0.
    if (!isHeader(parent))
        return 0;
    return kept_ ? int((*kept_)[std::size_t(parent.row())].rows.size())
                 : dataSource_->numberOfRowsInSection(parent.row());
}

int TableModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!dataSource_ || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // The header flag is answered for headers and rows alike, before either is read further.
    if (role == IsHeaderRole)
        return isHeader(index);
    if (isHeader(index)) {
        if (role != Qt::DisplayRole)
            return {};
        // A header answers only its title; every other role is empty for it.
        return kept_ ? (*kept_)[std::size_t(index.row())].title : dataSource_->titleForHeaderInSection(index.row());
    }
    return cellData(indexPathOf(index), role);
}

TableCell TableModel::cellAt(const IndexPath& indexPath) const
{
    if (kept_)
        return (*kept_)[std::size_t(indexPath.section)].rows[std::size_t(indexPath.row)].cell;
    return dataSource_->cellForRowAt(indexPath);
}

QVariant TableModel::cellData(const IndexPath& indexPath, int role) const
{
    // Each role call copies the whole cell and, without a kept copy, asks the source again.
    const TableCell cell = cellAt(indexPath);
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case DetailTextRole:
        return cell.detailText;
    case Qt::DecorationRole:
        // A null image or an invalid colour gives an empty QVariant instead of the value itself.
        return cell.image.isNull() ? QVariant() : QVariant(cell.image);
    case Qt::ForegroundRole:
        return cell.textColor.isValid() ? QVariant(cell.textColor) : QVariant();
    case DetailColorRole:
        return cell.detailTextColor.isValid() ? QVariant(cell.detailTextColor) : QVariant();
    case DetailGivesWayRole:
        return cell.detailGivesWay;
    case TextKeptRole:
        return cell.textKept;
    case AccessoryRole:
        // Enums are sent as ints, and readers cast them back to TableCell's enums.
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
    const bool selectable = cellAt(indexPathOf(index)).selectable;
    // Headers are enabled but never selectable; rows are selectable only when their cell says so,
    // and never have children.
    return Qt::ItemIsEnabled | (selectable ? Qt::ItemIsSelectable : Qt::NoItemFlags) | Qt::ItemNeverHasChildren;
}
