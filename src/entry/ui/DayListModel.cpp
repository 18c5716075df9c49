/*
 * Serves cells and stable row ids from rows_, which subclasses fill when they read.
 */
#include "entry/ui/DayListModel.h"

DayListModel::DayListModel(StoreEvents::Changes kinds, QObject* parent)
    : StoreListModel(kinds, parent)
{
}

void DayListModel::clear()
{
    // Emptying the rows lets a subclass rebuild them from scratch on each reading.
    rows_.clear();
}

int DayListModel::numberOfRowsInSection(int /*section*/) const
{
    return int(rows_.size());
}

TableCell DayListModel::cellForRowAt(const IndexPath& indexPath) const
{
    return rows_[std::size_t(indexPath.row)].cell;
}

QString DayListModel::rowIdAt(const IndexPath& indexPath) const
{
    return rows_[std::size_t(indexPath.row)].id;
}
