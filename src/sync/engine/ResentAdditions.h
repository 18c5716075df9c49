#pragma once
// Additions sent again because the settling found no copy of them among the service's new
// objects. The service may take such an addition for the object its first request made (it
// remembers client ids) and put the addition's values over what the object held: a later change
// of another member, which kept the settling from recognising it. What the settling read stays
// (SettlingReads, once per kind; the addition's change-log row marks it as sent again, see
// SettlingRead) until the answer is applied or, when that answer is lost too, until a later
// settling recognises the object, which then holds the addition's values; then, once no addition
// of the kind is sent again, it goes. Either way the later change is kept, in the same save as the object takes
// the service's id: where this member did not change the object since its addition first went
// out, the values read are written here and go back to the service as a change of the object;
// where it did, the later change stays in the object's row and the person is asked which change
// stays, at every run until they choose; where it deleted the object, the deletion goes out and
// the later change goes with the object. Another member's change that a deletion made here
// while the run fetched it met is asked about the same way. The side the person chooses is that
// side as it stands when they answer (see EditsSinceHandout): the service's copy, the newest
// change of the other member where the run read one, with an edit made while the question
// waited on top. Runs on the engine's queue; the caller holds the global edit lock.
#include "store/entities/ChangeListCD.h"
#include "store/sqlite/StoreError.h"
#include "sync/engine/ServerChangesReceiver.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class ChangeList;
class CoreDataManage;

class ResentAdditions {
public:
    explicit ResentAdditions(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    // A later change an answered addition undid: the object's values as read, its kind and the
    // change log's type word, whether the object changed here too, and the map the addition went
    // out with (what the service's copy holds until someone changes the object again).
    struct Undone {
        QString kind;
        qint32 objectTypeId = 0;
        QVariantMap later;
        QString typeChanged;
        bool changedHere = false;
        QString sent;
    };
    // The later change the addition of `row` undid, when the service answers it (or the settling
    // recognises it) as its object `serverId`: the object as the settling read it.
    StoreResult<std::optional<Undone>> undoneBy(const ChangeListCD& row, qint32 serverId);

    // Applies an upload answer of `objectTypeId` with `apply` and keeps the later changes its
    // additions undid, all in one save, with which the settling reads no addition sent again
    // awaits any more go.
    StoreStatus applyAnswer(qint32 objectTypeId, const QVariantList& answer, const std::function<StoreStatus()>& apply);
    // Once the objects carry the service's ids: each gets a change to send; one not changed here
    // takes the later change's values first, one changed here keeps the later change in its row
    // for the person's choice. Inside the caller's save.
    StoreStatus keep(const QList<Undone>& undone);

    // Whether a later change awaits the person's choice.
    StoreResult<bool> contested();
    // The objects whose later change awaits the person's choice and that the service's side of
    // `changeList` names (added or changed since the stored revision): the run reads their
    // copies before it asks.
    StoreResult<ServerChangesReceiver::IdsByKind> changedAgain(const ChangeList& changeList);
    // Another member's changes (the service's copies, of `kind`) that met a deletion made here
    // after the rows were handed out: each kept in the object's row as a later change, so that
    // the person chooses between the two. Inside the caller's save.
    StoreStatus askAbout(const QString& kind, const QList<QVariantMap>& copies);

    // The service's side of an object as it stands when the person answers, given the later
    // change kept for it and the map this member's addition that undid it went out with (empty
    // when not known); none: nothing is written (the object was deleted here since the rows were
    // handed out, and the deletion stays).
    using ServiceSide =
        std::function<std::optional<QVariantMap>(const QString& kind, const QVariantMap& later, const QString& sent)>;
    // Objects as (kind, id).
    using Objects = QList<QPair<QString, QString>>;
    // The person's choice, in one save: for the service's side each object takes the service's
    // side (`side`) and its row a change, to go back to the service with the next run; the
    // objects so written are answered, and the run sends none of them as it handed them out.
    // For this side nothing more is written.
    StoreResult<Objects> settleContested(bool serverSide, const ServiceSide& side);

private:
    CoreDataManage& manager_;
};
