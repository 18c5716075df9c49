#pragma once
// Additions sent again because the settling found no copy of them among the service's new
// objects, whose answer names one of those objects after all: the service took the addition for
// the object it made of the first one (it remembers client ids) and put the addition's values
// over what the object held, a later change of another member that kept the settling from
// recognising it. That later change is kept. Where this member did not change the object since
// its addition first went out, the values the settling read are written here and go back to the
// service as a change of the object; where it did, the person is asked which change stays, as in
// any conflict. What one run knows of it; runs on the engine's queue.
#include "store/sqlite/StoreError.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CoreDataManage;

class ResentAdditions {
public:
    // The service's new objects of a change-set kind the settling read, as its lists give them.
    void keepRead(const QString& kind, QList<QVariantMap> objects);
    QList<QVariantMap> read(const QString& kind) const { return read_.value(kind); }
    // An addition sent again although its object changed here since the addition first went out.
    void changedHere(qint32 objectTypeId, qint32 clientId) { changedHere_.insert({objectTypeId, clientId}); }

    // A later change an answered addition undid: the object's values as read, its kind and the
    // change log's type word, and whether the object changed here too.
    struct Undone {
        QString kind;
        qint32 objectTypeId = 0;
        QVariantMap later;
        QString typeChanged;
        bool changedHere = false;
    };
    // Before an upload answer of `objectTypeId` is applied: the later changes its additions undid.
    StoreResult<QList<Undone>> undoneBy(CoreDataManage& manager, qint32 objectTypeId, const QVariantList& answer) const;
    // Once the answer is applied (the objects carry the service's ids): each object gets a change
    // to send; one not changed here takes the later change's values first, one changed here waits
    // for the person's choice.
    StoreStatus keep(CoreDataManage& manager, const QList<Undone>& undone);

    // Objects changed both here and by the later change, for the person to choose.
    bool contested() const { return !contested_.isEmpty(); }
    // The person's choice, once: for the service's side the later changes are written here, to
    // go back to the service; for this side nothing more is written.
    StoreStatus settleContested(CoreDataManage& manager, bool serverSide);

private:
    QHash<QString, QList<QVariantMap>> read_;
    QSet<QPair<qint32, qint32>> changedHere_;
    QList<Undone> contested_;
};
