#pragma once
// A list screen's own model. It reads its rows from the store itself (it is its own data source)
// and, while its screen follows it, reads them again after every change of the kinds it shows;
// the views learn of each reading as row signals (rows removed, moved, inserted, repainted), so
// the selection and the scroll stay. Not followed, it holds no rows and reads nothing.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableModel.h"
#include "store/common/StoreEvents.h"

class StoreListModel : public TableModel, protected TableDataSource {
    Q_OBJECT
public:
    // Reads the rows now and after each change of the model's kinds.
    void startFollowing();
    // Forgets the rows and reads nothing until started again.
    void stopFollowing();
    bool isFollowing() const { return bool(following_); }
    // Reads the rows afresh now, for a change the store does not announce (a setting, say).
    void refresh();

protected:
    StoreListModel(StoreEvents::Changes kinds, QObject* parent);

    // Reads the rows into the model's own members; the views are told afterwards.
    virtual void read() = 0;
    // Forgets them.
    virtual void clear() = 0;

private:
    StoreEvents::Changes kinds_;
    QMetaObject::Connection following_;
};
