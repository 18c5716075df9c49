/*
 * Subscribes to the store once, on the first follow. Each change then either refreshes the rows at
 * once or, while the model is not followed, marks it stale for the next follow.
 */
#include "entry/kit/ui/StoreListModel.h"

StoreListModel::StoreListModel(StoreEvents::Changes kinds, QObject* parent, WhileHidden whileHidden)
    : TableModel(parent)
    , kinds_(kinds)
    , whileHidden_(whileHidden)
{
}

void StoreListModel::startFollowing()
{
    // The connection is made only once, so following again after a stop in keep mode does not
    // subscribe twice.
    if (!connection_)
        connection_ = StoreEvents::follow(this, kinds_, [this] { changed(); });
    following_ = true;
    // Reads when the rows may be out of date: a forget model holds none after a stop, a stale
    // model missed a change, and a model never shown is not yet the views' source.
    if (whileHidden_ == WhileHidden::forget || stale_ || dataSource() != this)
        refresh();
}

void StoreListModel::stopFollowing()
{
    following_ = false;
    // A keep model stays subscribed, so changed() can still set stale_ while it is hidden.
    if (whileHidden_ == WhileHidden::keep)
        return;
    disconnect(connection_);
    connection_ = {};
    clear();
    reload();
}

void StoreListModel::changed()
{
    if (following_)
        refresh();
    else
        stale_ = true;
}

void StoreListModel::refresh()
{
    // Cleared first, because this reading covers any change that was missed.
    stale_ = false;
    read();
    showRows();
}

void StoreListModel::showRows()
{
    // The model is its own data source; it asks for the rows only once they have been read.
    if (dataSource() != this)
        setDataSource(this);
    else
        reload();
}
