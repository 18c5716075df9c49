/*
 * Builds each side's per-kind add, upd and del sets from its log entries, marks ids changed on
 * both sides as conflicts, and settles them for a winning side. setChangesForMode walks the
 * entries newest first, so a newer entry shapes how an older one of the same id counts.
 * calculateConflicts then fills both sides' conflict arrays together, and resolveConflicts or
 * resolveConflict moves each conflicting id back into the winner's add or upd and out of the
 * loser's arrays. getChanges and ids read the result under the protocol's names.
 */
#include "sync/protocol/ChangeList.h"

#include <mutex>
#include <utility>

const QString ChangeList::serverMode = QStringLiteral("LWChangesServer");
const QString ChangeList::clientMode = QStringLiteral("LWChangesClient");

const QStringList& ChangeList::kinds()
{
    static const QStringList all{QStringLiteral("records"), QStringLiteral("incomes"),    QStringLiteral("wastes"),
                                 QStringLiteral("places"),  QStringLiteral("currencies"), QStringLiteral("tags"),
                                 QStringLiteral("accums"),  QStringLiteral("orders")};
    return all;
}

ChangeList& ChangeList::sharedChangeList()
{
    // call_once lets concurrent first calls create exactly one instance.
    static std::once_flag once;
    static ChangeList* shared = nullptr;
    std::call_once(once, [] { shared = new ChangeList; }); // lives as long as the process
    return *shared;
}

ChangeList::ChangeList()
    : server_(emptySide())
    , client_(emptySide())
{
}

ChangeList::Side ChangeList::emptySide()
{
    Side side;
    // Every kind gets an entry even when empty, so getChanges always lists all eight kinds with
    // their four arrays.
    for (const QString& kind : kinds())
        side.insert(kind, Arrays{});
    return side;
}

void ChangeList::setServerChanges(const QVariantList& entries)
{
    setChangesForMode(entries, serverMode);
}

void ChangeList::setClientChanges(const QVariantList& entries)
{
    setChangesForMode(entries, clientMode);
}

void ChangeList::setChangesForMode(const QVariantList& entries, const QString& mode)
{
    // Built aside and swapped in at the end, so the side is replaced whole and never merged with
    // earlier entries.
    Side fresh = emptySide();
    // Newest first: a later entry decides over an earlier one of the same id.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QVariantMap entry = it->toMap();
        bool known = false;
        // The type is read as text and then as a number, so "3" and 3 are both accepted;
        // unreadable or out-of-range types such as "0" or "9" are skipped.
        const int type = entry.value(QStringLiteral("object_type_id")).toString().toInt(&known);
        if (!known || type < 1 || type > kinds().size())
            continue;
        Arrays& arrays = fresh[kinds().at(type - 1)];
        const QString id = entry.value(QStringLiteral("object_id")).toString();
        const QString action = entry.value(QStringLiteral("action_id")).toString();
        if (action == QLatin1String("3")) {
            // Example: entries delete 5 then add 5 are walked as add first, so 5 is in add when
            // the deletion is met; the addition is then removed and no deletion is recorded.
            if (arrays.add.contains(id)) { // added again later
                arrays.add.remove(id);
            } else {
                arrays.del.append(id);
                arrays.upd.remove(id);
            }
        } else if (action == QLatin1String("2")) {
            if (!arrays.del.contains(id)) // a change older than a deletion counts for nothing
                arrays.upd.append(id);
        } else if (action == QLatin1String("1")) {
            // Example: add 7 then delete 7 reach this point with 7 already in del; the server side
            // keeps the deletion, while the client side ends with nothing for 7.
            if (arrays.del.contains(id)) {
                // Added and later deleted. A local object the service never saw leaves no trace;
                // the service's may be in the store already (a run that failed before it stored
                // the revision, or an addition that came in after the run read it), so its
                // deletion stays.
                if (mode == clientMode)
                    arrays.del.remove(id);
            } else {
                arrays.add.append(id);
                arrays.upd.remove(id); // changes of a new object travel with its addition
            }
        }
    }
    side(mode) = std::move(fresh);
}

QVariantMap ChangeList::getChanges(const QString& mode) const
{
    QVariantMap result;
    const Side& chosen = side(mode);
    for (auto it = chosen.constBegin(); it != chosen.constEnd(); ++it) {
        QVariantMap arrays;
        for (const QString& name : arrayNames())
            arrays.insert(name, arrayNamed(*it, name)->list());
        result.insert(it.key(), arrays);
    }
    return result;
}

QStringList ChangeList::ids(const QString& mode, const QString& kind, const QString& array) const
{
    // An unknown kind or array name gives an empty list.
    const auto arrays = side(mode).constFind(kind);
    if (arrays == side(mode).constEnd())
        return {};
    const OrderedIds* named = arrayNamed(*arrays, array);
    return named ? named->list() : QStringList();
}

const QStringList& ChangeList::arrayNames()
{
    static const QStringList names{QStringLiteral("add"), QStringLiteral("upd"), QStringLiteral("del"),
                                   QStringLiteral("conflict")};
    return names;
}

const OrderedIds* ChangeList::arrayNamed(const Arrays& arrays, const QString& name)
{
    if (name == QLatin1String("add"))
        return &arrays.add;
    if (name == QLatin1String("upd"))
        return &arrays.upd;
    if (name == QLatin1String("del"))
        return &arrays.del;
    if (name == QLatin1String("conflict"))
        return &arrays.conflict;
    return nullptr;
}

void ChangeList::calculateConflicts()
{
    // Reset here and set again by any conflict found below.
    conflictsDetected_ = false;
    for (const QString& kind : kinds()) {
        Arrays& client = client_[kind];
        Arrays& server = server_[kind];
        const auto conflict = [&](const QString& id) {
            client.conflict.append(id);
            server.conflict.append(id);
            conflictsDetected_ = true;
        };
        // A local update conflicts with a service update or deletion of the same id.
        for (const QString& id : client.upd) {
            if (server.upd.contains(id) || server.del.contains(id))
                conflict(id);
        }
        // Copied first because the loop removes ids from client.del.
        const QStringList clientDeleted = client.del.list();
        for (const QString& id : clientDeleted) {
            // A local deletion conflicts only with a service update; an object deleted on both
            // sides is dropped from both, so neither side sends or applies that deletion.
            if (server.upd.contains(id)) {
                conflict(id);
            } else if (server.del.contains(id)) { // deleted on both sides: nothing to do
                client.del.remove(id);
                server.del.remove(id);
            }
        }
    }
}

void ChangeList::resolveConflicts(const QString& winnerMode)
{
    for (const QString& kind : kinds()) {
        const QStringList ids = side(winnerMode)[kind].conflict.list(); // shrinks below
        for (const QString& id : ids)
            settleConflict(kind, id, winnerMode);
    }
}

void ChangeList::resolveConflict(const QString& kind, const QString& id, const QString& winnerMode)
{
    settleConflict(kind, id, winnerMode);
    // Recomputed from the client side alone: conflict ids are always added to and removed from
    // both sides together, so one side's arrays are enough.
    conflictsDetected_ = false;
    for (const Arrays& arrays : std::as_const(client_))
        conflictsDetected_ = conflictsDetected_ || !arrays.conflict.isEmpty();
}

void ChangeList::withdrawClientChange(const QString& kind, const QString& id)
{
    Arrays& arrays = client_[kind];
    // The id leaves all four client arrays, so this run neither sends its change nor holds it in
    // conflict.
    for (OrderedIds* ids : {&arrays.add, &arrays.upd, &arrays.del, &arrays.conflict})
        ids->remove(id);
}

void ChangeList::settleConflict(const QString& kind, const QString& id, const QString& winnerMode)
{
    Arrays& won = side(winnerMode)[kind];
    Arrays& lost = side(winnerMode == serverMode ? clientMode : serverMode)[kind];
    // An id not in the winner's conflict array is left untouched, so calling again does nothing.
    if (!won.conflict.contains(id))
        return;
    lost.upd.remove(id);
    // Example: the client deleted 4 and the server updated 4, and the server wins; 4 leaves
    // client.del and server.upd and enters server.add, so the client gets the object back.
    if (lost.del.contains(id)) { // deleted on the losing side: made again from the winner
        lost.del.remove(id);
        won.upd.remove(id);
        won.add.append(id);
    }
    won.conflict.remove(id);
    lost.conflict.remove(id);
}
