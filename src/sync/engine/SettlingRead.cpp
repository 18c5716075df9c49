/*
 * Turns a SettlingRead into a compact JSON object and back, and merges two reads. text writes
 * changedHere and objects, and writes sent only when it is not empty. fromText reads the same
 * keys, so a missing key gives false, an empty string or no objects. readAgain and object match
 * the objects read by their "id" value.
 */
#include "sync/engine/SettlingRead.h"

#include "store/entities/WireFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString changedHereKey = QStringLiteral("changedHere");
const QString objectsKey = QStringLiteral("objects");
const QString sentKey = QStringLiteral("sent");

qint32 idOf(const QVariantMap& object)
{
    return WireFormat::int32(object.value(QStringLiteral("id")));
}

} // namespace

QString SettlingRead::text() const
{
    QJsonArray items;
    for (const QVariantMap& object : objects)
        items.append(QJsonObject::fromVariantMap(object));
    QJsonObject read{{changedHereKey, changedHere}, {objectsKey, items}};
    // Leaving out an empty sent still round-trips, since fromText reads a missing key as an empty
    // string.
    if (!sent.isEmpty())
        read.insert(sentKey, sent);
    return QString::fromUtf8(QJsonDocument(read).toJson(QJsonDocument::Compact));
}

SettlingRead SettlingRead::fromText(const QString& text)
{
    SettlingRead read;
    const QJsonObject kept = QJsonDocument::fromJson(text.toUtf8()).object();
    read.changedHere = kept.value(changedHereKey).toBool();
    read.sent = kept.value(sentKey).toString();
    for (const QJsonValue& object : kept.value(objectsKey).toArray())
        read.objects.append(object.toObject().toVariantMap());
    return read;
}

SettlingRead SettlingRead::readAgain(const SettlingRead& later) const
{
    SettlingRead merged = later;
    merged.changedHere = changedHere || later.changedHere;
    // The later read's sent wins. The earlier one is kept only when the later one has none.
    if (merged.sent.isEmpty())
        merged.sent = sent;
    for (const QVariantMap& object : objects) {
        // Earlier objects are kept only when the later read has no object with the same id. Each
        // check is a linear search.
        if (!later.object(idOf(object)))
            merged.objects.append(object);
    }
    return merged;
}

std::optional<QVariantMap> SettlingRead::object(qint32 serverId) const
{
    // When ids repeat, the first match in list order is returned.
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [&](const QVariantMap& object) { return idOf(object) == serverId; });
    if (found == objects.end())
        return std::nullopt;
    return *found;
}

QString SettlingRead::objectText(const QVariantMap& object)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(object)).toJson(QJsonDocument::Compact));
}

QVariantMap SettlingRead::objectFromText(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}
