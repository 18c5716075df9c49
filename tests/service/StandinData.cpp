// The family data set, its change lists and its JSON file form.
#include "service/StandinData.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <algorithm>

qint64 StandinData::addFamily()
{
    // Family ids come from a counter that only grows, so none is reused. A new family starts at
    // revision 1 with no changes.
    const qint64 id = nextFamilyId_++;
    families_[id] = Family{};
    return id;
}

bool StandinData::hasFamily(qint64 familyId) const
{
    return families_.count(familyId) != 0;
}

qint64 StandinData::addUser(StandinUser user)
{
    // These checks come before an id is drawn, so a refused user uses up no id. E-mails compare
    // case-insensitively.
    if (!hasFamily(user.familyId) || user.email.isEmpty() || userByEmail(user.email))
        return 0;
    if (user.id == 0)
        user.id = nextUserId_++;
    if (user.id < 0 || users_.count(user.id))
        return 0;
    // Keeps automatic ids above explicit ones: with the counter at 1000, adding user 1500 makes
    // the next automatic id 1501.
    nextUserId_ = std::max(nextUserId_, user.id + 1);
    users_[user.id] = user;
    return user.id;
}

qint64 StandinData::createAccount(const QString& email, const QString& password, const QString& name)
{
    // Checked before addFamily, so a taken e-mail leaves no empty family behind.
    if (email.isEmpty() || userByEmail(email))
        return 0;
    const qint64 familyId = addFamily();
    const qint64 userId = addUser({0, email, password, name, familyId});
    // This addition moves the new family from revision 1 to 2, with one Added entry.
    addObject(familyId, ObjectKind::Currency, {{"name", "Ruble"}, {"code", "RUB"}, {"is_default", "t"}});
    return userId;
}

QString StandinData::newPassword()
{
    // The alphabet has 32 symbols, without l, o, 0 and 1. Eight draws give 32^8, about 10^12,
    // possible passwords.
    static const QString kAlphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 8; ++i)
        password += kAlphabet.at(QRandomGenerator::global()->bounded(kAlphabet.size()));
    return password;
}

const StandinUser* StandinData::user(qint64 userId) const
{
    const auto it = users_.find(userId);
    // The pointer stays valid until that user is erased; inserting other users does not move it.
    return it == users_.end() ? nullptr : &it->second;
}

StandinUser* StandinData::mutableUser(qint64 userId)
{
    const auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it->second;
}

const StandinUser* StandinData::userByEmail(const QString& email) const
{
    // Linear scan over all users.
    for (const auto& [id, user] : users_) {
        if (user.email.compare(email, Qt::CaseInsensitive) == 0)
            return &user;
    }
    return nullptr;
}

std::optional<qint64> StandinData::uploadedClientId(qint64 userId, ObjectKind kind, qint64 clientId) const
{
    const auto found = uploadedClientIds_.find({userId, kind, clientId});
    // Nothing is returned while deduplication is off, when the id was never remembered, or when
    // the object it named has since been removed. In that last case a resent addition makes a new
    // object.
    if (!deduplicatesAdditions_ || found == uploadedClientIds_.end() || !object(found->second))
        return std::nullopt;
    return found->second;
}

void StandinData::rememberUploadedClientId(qint64 userId, ObjectKind kind, qint64 clientId, qint64 serverId)
{
    // A later upload of the same client id replaces the earlier server id.
    uploadedClientIds_[{userId, kind, clientId}] = serverId;
}

qint64 StandinData::addObject(qint64 familyId, ObjectKind kind, const FieldMap& fields)
{
    if (!hasFamily(familyId))
        return 0;
    // One counter serves all kinds, so server ids are unique across kinds. The kind's defaults go
    // in first and the sent fields over them, so defaults fill only keys that were not sent.
    StandinObject object{nextObjectId_++, kind, familyId, ObjectKinds::defaults(kind)};
    object.fields.insert(fields);
    objects_[object.id] = object;
    // Recorded after storing; each addition bumps the revision once.
    recordChange(object, ChangeAction::Added);
    return object.id;
}

bool StandinData::updateObject(qint64 objectId, const FieldMap& fields, const QStringList& removedKeys)
{
    const auto it = objects_.find(objectId);
    if (it == objects_.end())
        return false;
    // Removal comes first, so a key that is both removed and sent keeps its sent value.
    for (const QString& key : removedKeys)
        it->second.fields.remove(key);
    it->second.fields.insert(fields);
    recordChange(it->second, ChangeAction::Changed);
    return true;
}

bool StandinData::removeObject(qint64 objectId)
{
    const auto it = objects_.find(objectId);
    if (it == objects_.end())
        return false;
    // Copied before erasing, because recordChange still needs its id, kind and family.
    const StandinObject removed = it->second;
    objects_.erase(it);
    recordChange(removed, ChangeAction::Deleted);
    return true;
}

const StandinObject* StandinData::object(qint64 objectId) const
{
    const auto it = objects_.find(objectId);
    return it == objects_.end() ? nullptr : &it->second;
}

std::vector<const StandinObject*> StandinData::objects(qint64 familyId, ObjectKind kind) const
{
    std::vector<const StandinObject*> found;
    // std::map walks in ascending id order, so the result comes in that order.
    for (const auto& [id, object] : objects_) {
        if (object.familyId == familyId && object.kind == kind)
            found.push_back(&object);
    }
    return found;
}

FieldMap StandinData::dictionary(const StandinObject& object) const
{
    FieldMap dictionary = object.fields;
    // Inserted after the fields, so "id" and the family key override any fields with those names.
    dictionary.insert("id", QString::number(object.id));
    const QString familyKey = ObjectKinds::familyKey(object.kind);
    // Kinds with an empty family key get no family entry.
    if (!familyKey.isEmpty())
        dictionary.insert(familyKey, QString::number(object.familyId));
    return dictionary;
}

qint64 StandinData::revision(qint64 familyId) const
{
    const auto it = families_.find(familyId);
    // An unknown family reads as revision 0.
    return it == families_.end() ? 0 : it->second.revision;
}

std::vector<ChangeEntry> StandinData::changesSince(qint64 familyId, qint64 revision) const
{
    std::vector<ChangeEntry> changes;
    const auto it = families_.find(familyId);
    if (it == families_.end())
        return changes;
    for (const ChangeEntry& change : it->second.changes) {
        // Only strictly newer entries are returned: a client at revision 5 receives entries 6
        // onward. A family starts at 1 and its first change is 2, so asking since 1 gives the
        // whole list.
        if (change.revision > revision)
            changes.push_back(change);
    }
    return changes;
}

void StandinData::recordChange(const StandinObject& object, ChangeAction action)
{
    // operator[] would create a missing family. Objects enter only through addObject or fromJson,
    // and both require the family to exist.
    Family& family = families_[object.familyId];
    ++family.revision;
    family.changes.push_back({family.revision, object.id, object.kind, action});
}

// ---- file form

namespace {

QJsonObject fieldsToJson(const FieldMap& fields)
{
    QJsonObject json;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// Reads a whole number that JSON holds as a number; anything else is an error.
bool readId(const QJsonObject& json, const char* key, qint64* out)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The round trip refuses fractions such as 2.5. JSON numbers are held as doubles here, so ids
    // above 2^53 cannot be held exactly.
    if (number != static_cast<double>(static_cast<qint64>(number)))
        return false;
    *out = static_cast<qint64>(number);
    return true;
}

} // namespace

QJsonObject StandinData::toJson() const
{
    QJsonArray families;
    for (const auto& [id, family] : families_) {
        QJsonArray changes;
        for (const ChangeEntry& change : family.changes) {
            // Kinds are written by file name and actions as their numbers 1 to 3, the forms
            // fromJson reads back.
            changes.append(QJsonObject{{"revision", change.revision},
                                       {"objectId", change.objectId},
                                       {"kind", ObjectKinds::fileName(change.kind)},
                                       {"action", static_cast<int>(change.action)}});
        }
        families.append(QJsonObject{{"id", id}, {"revision", family.revision}, {"changes", changes}});
    }
    QJsonArray users;
    for (const auto& [id, user] : users_) {
        users.append(QJsonObject{{"id", id},
                                 {"email", user.email},
                                 {"password", user.password},
                                 {"name", user.name},
                                 {"familyId", user.familyId},
                                 {"restricted", user.restricted},
                                 {"receiptRules", user.receiptRules}});
    }
    QJsonArray objects;
    for (const auto& [id, object] : objects_) {
        objects.append(QJsonObject{{"id", id},
                                   {"kind", ObjectKinds::fileName(object.kind)},
                                   {"familyId", object.familyId},
                                   {"fields", fieldsToJson(object.fields)}});
    }
    QJsonArray uploads;
    for (const auto& [key, serverId] : uploadedClientIds_) {
        const auto& [userId, kind, clientId] = key;
        uploads.append(QJsonObject{
            {"userId", userId}, {"kind", ObjectKinds::fileName(kind)}, {"clientId", clientId}, {"serverId", serverId}});
    }
    // The counters are saved so ids keep growing after a restart. The deduplication setting is not
    // saved, and a loaded set deduplicates.
    return QJsonObject{{"nextFamilyId", nextFamilyId_},
                       {"nextUserId", nextUserId_},
                       {"nextObjectId", nextObjectId_},
                       {"families", families},
                       {"users", users},
                       {"objects", objects},
                       {"uploadedClientIds", uploads},
                       {"whatsNew", whatsNew_}};
}

std::optional<StandinData> StandinData::fromJson(const QJsonObject& json, QString* error)
{
    StandinData data;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // A missing counter refuses the whole file. Loaded ids then raise these counters where needed.
    if (!readId(json, "nextFamilyId", &data.nextFamilyId_) || !readId(json, "nextUserId", &data.nextUserId_) ||
        !readId(json, "nextObjectId", &data.nextObjectId_))
        return fail("the id counters are missing");

    for (const QJsonValue& value : json.value("families").toArray()) {
        const QJsonObject family = value.toObject();
        qint64 id = 0;
        Family read;
        // A repeated family id is refused, not merged.
        if (!readId(family, "id", &id) || !readId(family, "revision", &read.revision) || data.hasFamily(id))
            return fail("a family has no id, no revision or a repeated id");
        for (const QJsonValue& changeValue : family.value("changes").toArray()) {
            const QJsonObject change = changeValue.toObject();
            ChangeEntry entry;
            qint64 action = 0;
            const auto kind = ObjectKinds::fromFileName(change.value("kind").toString());
            // The action range matches the ChangeAction values. A change whose kind has no known
            // file name is refused.
            if (!readId(change, "revision", &entry.revision) || !readId(change, "objectId", &entry.objectId) ||
                !readId(change, "action", &action) || !kind || action < 1 || action > 3)
                return fail("a change entry is incomplete");
            entry.kind = *kind;
            entry.action = static_cast<ChangeAction>(action);
            read.changes.push_back(entry);
        }
        data.families_[id] = read;
        // Traced: a file with nextFamilyId 3 and family 5 continues at 6.
        data.nextFamilyId_ = std::max(data.nextFamilyId_, id + 1); // new families never reuse an id
    }

    for (const QJsonValue& value : json.value("users").toArray()) {
        const QJsonObject user = value.toObject();
        StandinUser read;
        if (!readId(user, "id", &read.id) || !readId(user, "familyId", &read.familyId))
            return fail("a user has no id or family");
        read.email = user.value("email").toString();
        read.password = user.value("password").toString();
        read.name = user.value("name").toString();
        read.restricted = user.value("restricted").toBool();
        // restricted defaults to false and receiptRules to true when the file lacks them.
        read.receiptRules = user.value("receiptRules").toBool(true);
        const qint64 nextUserId = data.nextUserId_;
        // addUser also refuses an empty or repeated e-mail and an unknown family, so families must
        // load first. A stored id of 0 would be given a fresh id, differ from read.id and be
        // refused.
        if (data.addUser(read) != read.id)
            return fail(QStringLiteral("user %1 is repeated or names an unknown family").arg(read.id));
        // Keeps the counter at least past this id and never below its value before the call.
        data.nextUserId_ = std::max(nextUserId, read.id + 1);
    }

    for (const QJsonValue& value : json.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        StandinObject read;
        const auto kind = ObjectKinds::fromFileName(object.value("kind").toString());
        if (!readId(object, "id", &read.id) || !readId(object, "familyId", &read.familyId) || !kind)
            return fail("an object has no id, family or kind");
        // Ids must lie between 50000 and the saved counter, so later additions cannot collide with
        // loaded objects. Objects go straight into the map, so loading records no change and
        // revisions stay as saved.
        if (read.id < kFirstServerId || read.id >= data.nextObjectId_ || data.objects_.count(read.id) ||
            !data.hasFamily(read.familyId))
            return fail(QStringLiteral("object %1 has a bad id or an unknown family").arg(read.id));
        read.kind = *kind;
        const QJsonObject fields = object.value("fields").toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            read.fields.insert(it.key(), it.value().toString());
        data.objects_[read.id] = read;
    }
    // Without this memory an addition sent again after a lost answer would be stored twice.
    for (const QJsonValue& value : json.value("uploadedClientIds").toArray()) {
        const QJsonObject upload = value.toObject();
        qint64 userId = 0;
        qint64 clientId = 0;
        qint64 serverId = 0;
        const auto kind = ObjectKinds::fromFileName(upload.value("kind").toString());
        if (!readId(upload, "userId", &userId) || !readId(upload, "clientId", &clientId) ||
            !readId(upload, "serverId", &serverId) || !kind)
            return fail("an uploaded client id is incomplete");
        // The server id is not checked here; uploadedClientId checks that the object exists when
        // it is asked.
        data.uploadedClientIds_[{userId, *kind, clientId}] = serverId;
    }
    // A missing whatsNew gives an empty object, meaning no message.
    data.whatsNew_ = json.value("whatsNew").toObject();
    return data;
}
