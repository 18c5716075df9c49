#pragma once
// The rule of every write a run makes to an object or its change-log row, and what it needs: the
// maps the objects had when the rows were handed out. A run decides on what it read at the
// handout, and the person keeps editing meanwhile (the shopping list takes a drag, an editor's
// save, "Очистить" while a run is under way). So each write reads, inside its own write
// transaction, whether the object's row changed since the handout (it is pending again, or new);
// where it did, the object takes the service's copy with only the fields changed here since the
// handout on top, and that goes out in the next run. A deletion made since meets another member's
// change in the question, unless it was made before the person answered a question about the
// object; then it stays a deletion. A row the run still sends as it was handed out (no conflict,
// or the person kept this side) is not touched: the object goes out whole. The writes that follow
// the rule:
//   - the receive write (ServerChangesReceiver::saveDataToBase, `met` here), and again in the
//     deletions' save;
//   - the service's deletions (ServerChangesReceiver::deleteServerChangeListObjects): an object
//     changed here is not deleted, its change goes out and the service's "not found" asks;
//   - the answer to the conflict question: "С сервера" gives up only what was handed out
//     (`giveUp`, ChangeLogUpload::dropHandedOutRow);
//   - the answer to a re-sent addition's question (ResentAdditions::settleContested, with
//     `serviceSide` here);
//   - the settling of unanswered additions (UnansweredAdditions), which reads each row again in
//     the save that settles it;
//   - the answer to an upload (ChangeLogUpload::changeListFixReplaceList).
// What one run handed out; runs on the engine's queue, and is gone with the run. A screen's save
// of values it showed before a run wrote, landing after the run's writes, judges itself: it puts
// only what the person changed on its form onto the object (FormEdit).
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class ChangeList;

class EditsSinceHandout {
public:
    // The text (SentMap) of the map the object would go out with now; none when it is gone.
    using MapNow = std::function<std::optional<QString>(const QString& kind, const QString& id)>;
    // The service's copies of one kind among `ids`, as its lists give them.
    using Copies = std::function<QList<QVariantMap>(const QString& kind, const QStringList& ids)>;

    // Keeps the maps of the objects `changeList` names, whose rows were just handed out: the
    // service's changes and this member's. The caller keeps the screens from writing in between.
    void handOut(const ChangeList& changeList, const MapNow& now);
    // The person gave up the object's change as it was handed out: the run does not send it.
    void giveUp(const QString& kind, const QString& id);
    // The person chose the service's side of an object whose later change awaited the choice,
    // and it was written (`side`): the copy the run fetched is this member's own re-sent
    // addition, so the receive write takes `side` as the service's copy of the object instead.
    void choseServiceSide(const QString& kind, const QVariantMap& side);
    // The person answered the conflict question: an object of it deleted here by then was
    // deleted before the choice and stays deleted; one deleted after it was deleted over a copy
    // the person has not seen yet and is asked about.
    void answered(const MapNow& now);

    // What the receive write does with the objects of one kind that have a change-log row
    // (`changed`, read inside its transaction) and that the run does not send as handed out.
    struct Met {
        // Edited since the handout: the service's copies with those edits on top, to write.
        QList<QVariantMap> edited;
        // Deleted since the handout, never asked about: the service's copies, for the question.
        QList<QVariantMap> deleted;
    };
    Met met(const QString& kind, const QSet<qint32>& changed, const Copies& copies, const MapNow& now) const;

    // The service's side of an object whose later change (`later`, another member's, read when
    // a re-sent addition undid it on the service) awaited the person's choice, as it stands now:
    // the service's copy this run read (`fetched`) when it differs from what the addition went
    // out with (`sent`; not known: the object as handed out), so another member changed it
    // again, else `later`; with what changed here since the handout on top. None when the object
    // was deleted here since the handout: the deletion stays.
    std::optional<QVariantMap> serviceSide(const QString& kind, const QString& id, const QVariantMap& later,
                                           const QString& sent, const std::optional<QVariantMap>& fetched,
                                           const MapNow& now) const;

private:
    // `copy` with the fields changed here since the handout on top: those whose value in the map
    // `now` differs from the map handed out, `then`.
    static QVariantMap onTop(QVariantMap copy, const QString& then, const QString& now);

    // Kind -> object id -> its map as handed out.
    QHash<QString, QHash<QString, QString>> handedOut_;
    // Kind -> the ids whose row the run sends as it was handed out.
    QHash<QString, QSet<QString>> sent_;
    // Kind -> the ids the conflict question is about; once answered, those deleted here by then.
    QHash<QString, QSet<QString>> asked_;
    // Kind -> object id -> the service's side the person chose.
    QHash<QString, QHash<QString, QVariantMap>> chosen_;
};
