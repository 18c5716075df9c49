#include "entry/kit/ui/StoreListModel.h"

StoreListModel::StoreListModel(StoreEvents::Changes kinds, QObject* parent)
    : TableModel(parent)
    , kinds_(kinds)
{
}

void StoreListModel::startFollowing()
{
    if (!following_)
        following_ = StoreEvents::follow(this, kinds_, [this] { refresh(); });
    refresh();
}

void StoreListModel::stopFollowing()
{
    disconnect(following_);
    following_ = {};
    clear();
    reload();
}

void StoreListModel::refresh()
{
    read();
    // The model is its own data source; it asks for the rows only once they have been read.
    if (dataSource() != this)
        setDataSource(this);
    else
        reload();
}
