#pragma once
// A list screen's own model. It reads its rows from the store itself (it is its own data source)
// and, while its screen follows it, reads them again after every change of the kinds it shows;
// the views learn of each reading as row signals (rows removed, moved, inserted, repainted), so
// the selection and the scroll stay. Not followed, it either holds no rows and reads nothing, or
// (a model that keeps its rows while hidden) keeps them and notes a change, to read again when
// followed once more. A model may end a reading later than `read` returns (one that reads off the
// main thread): it shows the rows (`showRows`) when they are there.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableModel.h"
#include "store/common/StoreEvents.h"

class StoreListModel : public TableModel, protected TableDataSource {
    Q_OBJECT
public:
    // What the model does while its screen does not follow it.
    enum class WhileHidden {
        forget, // holds no rows and follows nothing
        keep, // keeps its rows and reads again when followed, if a change came meanwhile
    };

    // Reads the rows now (a model that keeps its rows: only when a change came while it was not
    // followed, or it never showed any) and after each change of the model's kinds.
    void startFollowing();
    // Forgets the rows and reads nothing until started again; a model that keeps its rows keeps
    // them and notes the changes that come.
    void stopFollowing();
    bool isFollowing() const { return following_; }
    // Reads the rows afresh now, for a change the store does not announce (a setting, say).
    void refresh();

protected:
    StoreListModel(StoreEvents::Changes kinds, QObject* parent, WhileHidden whileHidden = WhileHidden::forget);

    // Reads the rows into the model's own members, or starts to; the views are told afterwards.
    virtual void read() = 0;
    // Forgets them.
    virtual void clear() = 0;
    // Tells the views of the rows read (the first time, the model becomes their source).
    void showRows();

private:
    void changed();

    StoreEvents::Changes kinds_;
    WhileHidden whileHidden_;
    QMetaObject::Connection connection_;
    bool following_ = false;
    // A change came while the model was not followed.
    bool stale_ = false;
};
