#pragma once
// Changes of this device met again by the conflict check: ones an earlier run sent without hearing
// the answer, and ones the service answered whose change list was never applied (the run failed
// before it). Such a change may be on the service, and the service's change list then names it as
// a newer version of the object without saying whose. Before the person is asked, the service's
// copy of each such object in conflict is read by id and compared with the maps that were sent:
// when the copy agrees with one, the newer version is this device's own change and the conflict is
// settled without a question; when it differs (another member changed or deleted the object
// since), the question stands. A change or deletion made after the change went out is settled for
// the local side, and then goes out; without one, nothing is sent again. What one run's check
// found; runs on the engine's queue.
#include "store/sqlite/StoreError.h"
#include "sync/engine/ServerChangesReceiver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class ChangeList;
class CoreDataManage;

class UnansweredChanges {
public:
    // The service's copies of one kind among `ids`, as its lists give them.
    using Copies = std::function<QList<QVariantMap>(const QString& kind, const QStringList& ids)>;

    // The objects in conflict in `changeList` whose change went out unanswered or was answered
    // since the last change list applied, with the maps they were sent with.
    StoreStatus find(CoreDataManage& manager, const ChangeList& changeList);
    ServerChangesReceiver::IdsByKind ids() const;
    // The text (SentMap) of the map the object would go out with now; none when it is gone.
    using MapNow = std::function<std::optional<QString>(const QString& kind, const QString& id)>;

    // Settles each conflict whose copy agrees with a map sent: for the service's side when the
    // object still is as that map (nothing left to send: its row is dropped, not sent again), else
    // for the local side (a change or deletion made since goes out).
    void settle(ChangeList& changeList, const Copies& copies, const MapNow& now) const;

private:
    // Kind -> object id -> the maps sent.
    QHash<QString, QHash<QString, QStringList>> sent_;
};
