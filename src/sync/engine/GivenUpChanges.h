#pragma once
// Changes of this member that the person gave up for the service's side ("С сервера") when asked
// about a conflict. What is given up is what was handed out for the question: the map each object
// in conflict would have gone out with is kept from the moment its change-log row was handed out.
// An edit made since (the question waits on the person, and the run may fetch before it asks) is
// not given up: its row stays, and where the service's copy of the object is written, it is
// written with only what changed here since the handout on top. The next run then sends the
// service's values with that edit, never the change given up over the other member's values; a
// deletion made since stays a deletion. What one run's question settled; runs on the engine's
// queue.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class ChangeList;

class GivenUpChanges {
public:
    // The text (SentMap) of the map the object would go out with now; none when it is gone.
    using MapNow = std::function<std::optional<QString>(const QString& kind, const QString& id)>;
    // The service's copies of one kind among `ids`, as its lists give them.
    using Copies = std::function<QList<QVariantMap>(const QString& kind, const QStringList& ids)>;

    // Keeps the maps of the objects in conflict in `changeList`, whose rows were just handed out;
    // the caller keeps the screens from writing in between.
    void handOut(const ChangeList& changeList, const MapNow& now);
    // The person gave up the object's change.
    void giveUp(const QString& kind, const QString& id);
    // The objects of one kind whose change was given up and that were edited since (among
    // `changed`, the kind's objects with a change-log row), each as the service's copy with what
    // changed here since the handout on top. An object gone here (deleted since) has none.
    QList<QVariantMap> withEditsSince(const QString& kind, const QSet<qint32>& changed, const Copies& copies,
                                      const MapNow& now) const;

private:
    // Kind -> object id -> its map as handed out.
    QHash<QString, QHash<QString, QString>> handedOut_;
    // Kind -> the ids whose change was given up.
    QHash<QString, QSet<QString>> givenUp_;
};
