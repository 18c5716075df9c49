#include "sync/engine/EditsSinceHandout.h"

#include "foundation/AllFunc.h"
#include "sync/engine/SentMap.h"
#include "sync/protocol/ChangeList.h"

#include <QJsonArray>

#include <utility>

namespace {

// A map text's values by key, as the service's lists give them back (texts decoded).
QHash<QString, QString> valuesOf(const QString& text)
{
    QHash<QString, QString> values;
    for (const QJsonValue& value : SentMap::items(text)) {
        const QJsonArray item = value.toArray();
        values.insert(item.at(0).toString(), AllFunc::replaceHTMLCodes(item.at(2).toString()));
    }
    return values;
}

} // namespace

void EditsSinceHandout::handOut(const ChangeList& changeList, const MapNow& now)
{
    for (const QString& kind : ChangeList::kinds()) {
        QStringList named = changeList.ids(ChangeList::serverMode, kind, QStringLiteral("upd"));
        for (const char* array : {"add", "upd", "del"}) {
            const QStringList ids = changeList.ids(ChangeList::clientMode, kind, QLatin1String(array));
            sent_[kind].unite(QSet<QString>(ids.begin(), ids.end()));
            named += ids;
        }
        const QStringList asked = changeList.ids(ChangeList::clientMode, kind, QStringLiteral("conflict"));
        asked_[kind] = QSet<QString>(asked.begin(), asked.end());
        for (const QString& id : std::as_const(named)) {
            if (handedOut_.value(kind).contains(id))
                continue;
            if (const std::optional<QString> map = now(kind, id))
                handedOut_[kind].insert(id, *map);
        }
    }
}

void EditsSinceHandout::giveUp(const QString& kind, const QString& id)
{
    sent_[kind].remove(id);
}

void EditsSinceHandout::choseServiceSide(const QString& kind, const QVariantMap& side)
{
    chosen_[kind].insert(side.value(QStringLiteral("id")).toString(), side);
}

void EditsSinceHandout::answered(const MapNow& now)
{
    for (auto kind = asked_.begin(); kind != asked_.end(); ++kind)
        kind.value().removeIf([&](const QString& id) { return now(kind.key(), id).has_value(); });
}

EditsSinceHandout::Met EditsSinceHandout::met(const QString& kind, const QSet<qint32>& changed, const Copies& copies,
                                              const MapNow& now) const
{
    const QHash<QString, QString> handedOut = handedOut_.value(kind);
    QStringList since;
    for (const qint32 objectId : changed) {
        const QString id = QString::number(objectId);
        // Not there when the rows were handed out, the object holds nothing the service's copy
        // could be written under.
        if (!sent_.value(kind).contains(id) && handedOut.contains(id))
            since.append(id);
    }
    Met met;
    if (since.isEmpty())
        return met;
    const QHash<QString, QVariantMap> chosen = chosen_.value(kind);
    for (const QVariantMap& copy : copies(kind, since)) {
        const QString id = copy.value(QStringLiteral("id")).toString();
        if (const std::optional<QString> map = now(kind, id))
            met.edited.append(onTop(chosen.value(id, copy), handedOut.value(id), *map));
        else if (!asked_.value(kind).contains(id))
            met.deleted.append(copy);
    }
    return met;
}

std::optional<QVariantMap> EditsSinceHandout::serviceSide(const QString& kind, const QString& id,
                                                          const QVariantMap& later, const QString& sent,
                                                          const std::optional<QVariantMap>& fetched,
                                                          const MapNow& now) const
{
    const QHash<QString, QString> handedOut = handedOut_.value(kind);
    const auto then = handedOut.constFind(id);
    // A copy that is what this member's addition went out with is that addition, which undid the
    // later change; another member's newer change differs from it. An edit made here since the
    // addition went out is no change of the service's copy.
    const QString own = !sent.isEmpty() ? sent : then != handedOut.constEnd() ? *then : QString();
    const bool newer = fetched && (own.isEmpty() || !SentMap::matches(own, *fetched));
    const QVariantMap side = newer ? *fetched : later;
    if (then == handedOut.constEnd())
        return side;
    const std::optional<QString> map = now(kind, id);
    if (!map)
        return std::nullopt;
    return onTop(side, *then, *map);
}

QVariantMap EditsSinceHandout::onTop(QVariantMap copy, const QString& then, const QString& now)
{
    const QHash<QString, QString> before = valuesOf(then);
    const QHash<QString, QString> values = valuesOf(now);
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        if (before.value(value.key()) != value.value())
            copy.insert(value.key(), value.value());
    }
    // A map leaves out what is empty: a value emptied since is given back empty.
    for (auto value = before.cbegin(); value != before.cend(); ++value) {
        if (!values.contains(value.key()))
            copy.insert(value.key(), QString());
    }
    return copy;
}
