/*
 * Remembers the changes the person gave up for the service's side in a conflict, and rebuilds the
 * objects edited since then. handOut records, per kind, the map each conflicting object had when
 * its row was handed out. giveUp marks an object as given up, but only when handOut recorded it.
 * withEditsSince returns, for given-up objects that were changed since, the service's copy with
 * only the fields changed locally since the handout laid on top.
 */
#include "sync/engine/GivenUpChanges.h"

#include "foundation/AllFunc.h"
#include "sync/engine/SentMap.h"
#include "sync/protocol/ChangeList.h"

#include <QJsonArray>

namespace {

// A map text's values by key, as the service's lists give them back (texts decoded).
QHash<QString, QString> valuesOf(const QString& text)
{
    // Item 0 of each entry is the key and item 2 is the value, with HTML codes replaced so it
    // compares equal to the service's text.
    QHash<QString, QString> values;
    for (const QJsonValue& value : SentMap::items(text)) {
        const QJsonArray item = value.toArray();
        values.insert(item.at(0).toString(), AllFunc::replaceHTMLCodes(item.at(2).toString()));
    }
    return values;
}

} // namespace

void GivenUpChanges::handOut(const ChangeList& changeList, const MapNow& now)
{
    for (const QString& kind : ChangeList::kinds()) {
        // Only conflict ids are recorded; an object already gone at handout (no map now) is not
        // recorded, so it can never be given up.
        for (const QString& id : changeList.ids(ChangeList::clientMode, kind, QStringLiteral("conflict"))) {
            if (const std::optional<QString> map = now(kind, id))
                handedOut_[kind].insert(id, *map);
        }
    }
}

void GivenUpChanges::giveUp(const QString& kind, const QString& id)
{
    // Ids not recorded at handout are ignored, so withEditsSince always has a handed-out map for
    // every given-up id.
    if (handedOut_.value(kind).contains(id))
        givenUp_[kind].insert(id);
}

QList<QVariantMap> GivenUpChanges::withEditsSince(const QString& kind, const QSet<qint32>& changed,
                                                  const Copies& copies, const MapNow& now) const
{
    QStringList edited;
    for (const QString& id : givenUp_.value(kind)) {
        // Ids are compared as integers against the kind's changed rows; a given-up object without
        // a change-log row has no edit since and is left out.
        if (changed.contains(id.toInt()))
            edited.append(id);
    }
    if (edited.isEmpty())
        return {};
    QList<QVariantMap> objects;
    for (QVariantMap object : copies(kind, edited)) {
        const QString id = object.value(QStringLiteral("id")).toString();
        const std::optional<QString> map = now(kind, id);
        // An object deleted since the handout has no map now and is skipped, so its deletion
        // stays.
        if (!map)
            continue;
        const QHash<QString, QString> then = valuesOf(handedOut_.value(kind).value(id));
        const QHash<QString, QString> values = valuesOf(*map);
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            // Only fields whose value now differs from the handed-out one replace the service's
            // value. For example, if price was 10 at handout and is 12 now, the copy takes 12,
            // while an unchanged name keeps the service's value.
            if (then.value(value.key()) != value.value())
                object.insert(value.key(), value.value());
        }
        // A map leaves out what is empty: a value emptied since is given back empty.
        for (auto value = then.cbegin(); value != then.cend(); ++value) {
            // For example, a note "x" at handout that is absent from the current map was emptied
            // since, so the copy gets an empty note.
            if (!values.contains(value.key()))
                object.insert(value.key(), QString());
        }
        objects.append(object);
    }
    return objects;
}
