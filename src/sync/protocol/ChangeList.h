#pragma once
// Net change sets of the two sides of a synchronisation and the conflicts between them. Each
// side (the service's change list since the stored revision, the client's local change log)
// is reduced per kind of object to the ids added, updated and deleted (an object the service
// added and deleted stays deleted, for a store that may hold it); ids changed on one side
// and changed or deleted on the other conflict until the user picks the side that wins. Pure
// computation: no store, no locks; only the shared instance's creation is synchronised.
#include "sync/protocol/OrderedIds.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class ChangeList {
public:
    static const QString serverMode; // "LWChangesServer"
    static const QString clientMode; // "LWChangesClient"

    // Kind keys, in the order of their object type codes "1" to "8".
    static const QStringList& kinds();

    static ChangeList& sharedChangeList();

    ChangeList();

    void setServerChanges(const QVariantList& entries);
    void setClientChanges(const QVariantList& entries);
    // Rebuilds one side from its entries (newest last).
    void setChangesForMode(const QVariantList& entries, const QString& mode);

    // A side as the protocol reads it: kind -> {"add", "upd", "del", "conflict"} -> ids.
    QVariantMap getChanges(const QString& mode) const;
    QVariantMap changesServer() const { return getChanges(serverMode); }
    QVariantMap changesClient() const { return getChanges(clientMode); }
    // One array of one kind of one side (e.g. "places", "upd").
    QStringList ids(const QString& mode, const QString& kind, const QString& array) const;

    void calculateConflicts();
    bool conflicts_detected() const { return conflictsDetected_; }

    void resolveConflictsToServerData() { resolveConflicts(serverMode); }
    void resolveConflictsToClientData() { resolveConflicts(clientMode); }
    // Every conflict settled for `winnerMode`; `conflicts_detected` still tells that there were.
    void resolveConflicts(const QString& winnerMode);
    // One conflict of a kind settled for `winnerMode` before the others are asked about (nothing
    // when the id is in no conflict); `conflicts_detected` then tells whether any is left.
    void resolveConflict(const QString& kind, const QString& id, const QString& winnerMode);
    // The client side's change of the object taken out of this run (it changed here since it was
    // handed out, and goes out with the next run).
    void withdrawClientChange(const QString& kind, const QString& id);

private:
    struct Arrays {
        OrderedIds add;
        OrderedIds upd;
        OrderedIds del;
        OrderedIds conflict;
    };
    using Side = QMap<QString, Arrays>;
    // The arrays by the names the protocol gives them ("add", "upd", "del", "conflict").
    static const QStringList& arrayNames();
    static const OrderedIds* arrayNamed(const Arrays& arrays, const QString& name);

    static Side emptySide();
    void settleConflict(const QString& kind, const QString& id, const QString& winnerMode);
    Side& side(const QString& mode) { return mode == serverMode ? server_ : client_; }
    const Side& side(const QString& mode) const { return mode == serverMode ? server_ : client_; }

    Side server_;
    Side client_;
    bool conflictsDetected_ = false;
};
