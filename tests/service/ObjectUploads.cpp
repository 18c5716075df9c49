// Uploads from the application: field translation, id answers and pair links.
#include "service/ObjectUploads.h"

#include <QHash>
#include <QVariantMap>

namespace {

// Keys that frame a map rather than describe the object: ids, family, the place's fixed type,
// and the nil items the purchase list always carries.
const QStringList kFramingKeys = {"client_id",        "server_id",        "id",
                                  "budget_family_id", "family_id",        "type",
                                  "client_move_id",   "client_change_id", "server_move_id",
                                  "server_change_id", "date_from",        "date_to",
                                  "pay_period",       "pay_period_sum"};

// The application escapes an apostrophe of a typed text as a backslash and the numeric
// entity; the service keeps the text as typed.
const QStringList kTypedTextKeys = {"name", "comment", "code"};

// Surrounding blanks are ignored. Empty or non-numeric text gives 0, and callers read 0 as "no
// id".
qint64 toId(const QString& text)
{
    return text.trimmed().toLongLong();
}

} // namespace

// Builds what an upload writes. It drops framing keys (and parent_id for places), stores every
// "is_" flag as "t"/"f" and unescapes typed apostrophes. removedKeys lists keys that an update
// must delete from the object.
ObjectUploads::Stored ObjectUploads::storedFields(ObjectKind kind, const FieldMap& sent) const
{
    Stored stored;
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        const QString& key = it.key();
        if (kFramingKeys.contains(key) || (kind == ObjectKind::Place && key == "parent_id"))
            continue;
        QString value = it.value();
        // "true", "1" and "t" become "t". Anything else, including "false", "0" or an empty value,
        // becomes "f".
        if (key.startsWith("is_"))
            value = (value == "true" || value == "1" || value == "t") ? "t" : "f";
        else if (kTypedTextKeys.contains(key))
            value.replace(QStringLiteral("\\'"), QStringLiteral("'"));
        stored.fields.insert(key, value);
    }
    if (kind == ObjectKind::Place) {
        // The application always sends icon "0"; keep the icon the place has.
        if (stored.fields.value("icon_id") == "0")
            stored.fields.remove("icon_id");
        // take() removes the sent value, so it comes back only in ident form. For example, "7" is
        // stored as "1000000000007" with rest "0". A missing or non-positive owner instead deletes
        // both keys from an existing place.
        const qint64 owner = toId(stored.fields.take("purse_of_nuid"));
        if (owner > 0) {
            stored.fields.insert("purse_of_nuid", ObjectKinds::identString(owner));
            stored.fields.insert("rest", "0");
        } else {
            stored.removedKeys << "purse_of_nuid"
                               << "rest";
        }
    }
    // An accum sent without a place loses any place it had before.
    if (kind == ObjectKind::Accum && !stored.fields.contains("place_id"))
        stored.removedKeys << "place_id";
    return stored;
}

// Tries the pair keys in table order, and the first key present decides. A client key resolves
// only through records added earlier in this same apply() call, and it gives 0 when the client id
// is unknown. A server key is used as it stands.
qint64 ObjectUploads::partnerOf(const FieldMap& sent, const QHash<qint64, qint64>& addedIds, QString* linkKey) const
{
    static const struct {
        const char* sentKey;
        const char* linkKey;
        bool clientId;
    } kPairKeys[] = {
        {"client_move_id", "server_move_id", true},
        {"client_change_id", "server_change_id", true},
        {"server_move_id", "server_move_id", false},
        {"server_change_id", "server_change_id", false},
    };
    for (const auto& pair : kPairKeys) {
        if (!sent.contains(pair.sentKey))
            continue;
        const qint64 named = toId(sent.value(pair.sentKey));
        *linkKey = QString::fromLatin1(pair.linkKey);
        // For example, client_move_id "5" after a map whose client_id 5 got server id 120 gives
        // 120, with link key "server_move_id".
        return pair.clientId ? addedIds.value(named) : named;
    }
    return 0;
}

void ObjectUploads::linkPartner(qint64 partnerId, qint64 recordId, const QString& linkKey)
{
    const StandinObject* partner = data_.object(partnerId);
    // Links only a record of this family that still exists. Anything else is left untouched.
    if (!partner || partner->familyId != familyId_ || partner->kind != ObjectKind::Record)
        return;
    // Writes only when the link differs, so a partner that already points here is not updated
    // again.
    if (partner->fields.value(linkKey) != QString::number(recordId))
        data_.updateObject(partnerId, {{linkKey, QString::number(recordId)}});
}

QVariantList ObjectUploads::apply(ObjectKind kind, const std::vector<FieldMap>& maps)
{
    QVariantList answers;
    // Filled by each map with a client id, including repeats, so that later maps in the same list
    // can name those records.
    QHash<qint64, qint64> addedIds; // client id -> server id, for pair keys naming a new record
    for (const FieldMap& sent : maps) {
        Stored stored = storedFields(kind, sent);
        QString linkKey;
        // Only records pair. Other kinds never get a link key.
        const qint64 partnerId = kind == ObjectKind::Record ? partnerOf(sent, addedIds, &linkKey) : 0;
        if (partnerId > 0)
            stored.fields.insert(linkKey, QString::number(partnerId));

        qint64 serverId = 0;
        // client_id is tested first, so a map that carries both ids is handled as an addition.
        if (sent.contains("client_id")) {
            const qint64 clientId = toId(sent.value("client_id"));
            // The same user sending the same client id again gets the earlier server id back. The
            // object is updated rather than added twice.
            if (const auto earlier = data_.uploadedClientId(userId_, kind, clientId)) {
                serverId = *earlier;
                data_.updateObject(serverId, stored.fields, stored.removedKeys);
            } else {
                serverId = data_.addObject(familyId_, kind, stored.fields);
                data_.rememberUploadedClientId(userId_, kind, clientId, serverId);
            }
            addedIds.insert(clientId, serverId);
            answers.append(QVariantMap{{"client_id", QString::number(clientId)},
                                       {"server_id", QString::number(serverId)},
                                       {"status", "added"}});
        } else if (sent.contains("server_id")) {
            serverId = toId(sent.value("server_id"));
            const StandinObject* existing = data_.object(serverId);
            // Updates only an object of this family and of the uploaded kind. Any other id is
            // answered "not found", and no link is made for it.
            const bool ours = existing && existing->familyId == familyId_ && existing->kind == kind;
            if (ours)
                data_.updateObject(serverId, stored.fields, stored.removedKeys);
            answers.append(
                QVariantMap{{"server_id", QString::number(serverId)}, {"status", ours ? "updated" : "not found"}});
            if (!ours)
                continue;
        } else {
            // No answer is appended here, so the answers can be fewer than the maps.
            continue; // a map without an id item names no object
        }
        // Runs after the record has its server id, so that both records of the pair point at each
        // other.
        if (partnerId > 0)
            linkPartner(partnerId, serverId, linkKey);
    }
    return answers;
}
