#pragma once
// Changes an earlier run sent without hearing the answer, met again by the conflict check. Such
// a change may have reached the service, and the service's change list then names it as a newer
// version of the object without saying whose. Before the person is asked, the service's copy of
// each such object in conflict is read by id and compared with the map that was sent: when they
// agree, the newer version is this device's own change and the conflict is settled for the local
// side without a question; when they differ (another member changed or deleted the object
// since), the question stands. A deletion made after the change went out is settled alike, and
// then goes out. What one run's check found; runs on the engine's queue.
#include "store/sqlite/StoreError.h"
#include "sync/engine/ServerChangesReceiver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class ChangeList;
class CoreDataManage;

class UnansweredChanges {
public:
    // The service's copies of one kind among `ids`, as its lists give them.
    using Copies = std::function<QList<QVariantMap>(const QString& kind, const QStringList& ids)>;

    // The objects in conflict in `changeList` whose change went out unanswered, with the maps
    // they were sent with.
    StoreStatus find(CoreDataManage& manager, const ChangeList& changeList);
    ServerChangesReceiver::IdsByKind ids() const;
    // Settles each conflict whose copy agrees with the map sent for the local side.
    void settle(ChangeList& changeList, const Copies& copies) const;

private:
    // Kind -> object id -> the map sent.
    QHash<QString, QHash<QString, QString>> sent_;
};
