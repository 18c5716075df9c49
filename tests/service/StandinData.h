#pragma once
// The service's data set: families with their users, the family objects (places, categories,
// sources, currencies, tags, records, purchase groups, purchases), and each family's revision
// and change list. Every change of an object bumps its family's revision and enters the change
// list under the new revision. Server ids are unique across all kinds and start at 50000.
// Not thread-safe: the service serialises access.
#include "service/ObjectKind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

struct StandinUser {
    qint64 id = 0;
    QString email;
    QString password;
    QString name;
    qint64 familyId = 0;
    bool restricted = false; // getRightAccess answers "1" for a restricted family member
    bool receiptRules = true; // without rules, receipt codes are answered with -12
};

struct StandinObject {
    qint64 id = 0;
    ObjectKind kind = ObjectKind::Record;
    qint64 familyId = 0;
    FieldMap fields; // the dictionary as sent, without "id" and the family key
};

enum class ChangeAction { Added = 1, Changed = 2, Deleted = 3 };

struct ChangeEntry {
    qint64 revision = 0;
    qint64 objectId = 0;
    ObjectKind kind = ObjectKind::Record;
    ChangeAction action = ChangeAction::Added;
};

class StandinData {
public:
    static constexpr qint64 kFirstServerId = 50000;

    qint64 addFamily();
    bool hasFamily(qint64 familyId) const;
    // A user id of 0 takes the next free one. Returns the user's id, or 0 when the family is
    // unknown or the id or e-mail is taken.
    qint64 addUser(StandinUser user);
    // A new family with this user and one default currency, as registration makes it
    // (the application cannot finish a first login without a family currency).
    qint64 createAccount(const QString& email, const QString& password, const QString& name);
    // A fresh random password of eight letters and digits, as registration hands out.
    static QString newPassword();
    const StandinUser* user(qint64 userId) const;
    const StandinUser* userByEmail(const QString& email) const;
    StandinUser* mutableUser(qint64 userId);

    // Object changes; each one bumps the family revision and enters the change list.
    // addObject fills the kind's defaults for missing keys and returns the new server id
    // (0 when the family is unknown).
    qint64 addObject(qint64 familyId, ObjectKind kind, const FieldMap& fields);
    // Sets the given fields and drops removedKeys.
    bool updateObject(qint64 objectId, const FieldMap& fields, const QStringList& removedKeys = {});
    bool removeObject(qint64 objectId);

    const StandinObject* object(qint64 objectId) const;
    std::vector<const StandinObject*> objects(qint64 familyId, ObjectKind kind) const;
    // The dictionary the service sends for an object: its fields, "id" and the family key.
    FieldMap dictionary(const StandinObject& object) const;

    qint64 revision(qint64 familyId) const;
    std::vector<ChangeEntry> changesSince(qint64 familyId, qint64 revision) const;

    // The server id an earlier upload of this user gave the client id, while that object
    // exists: an addition sent again (its answer was lost) must not make a second object.
    // Kept in the file form, so a restart forgets none.
    std::optional<qint64> uploadedClientId(qint64 userId, ObjectKind kind, qint64 clientId) const;
    void rememberUploadedClientId(qint64 userId, ObjectKind kind, qint64 clientId, qint64 serverId);
    // A service that forgets the client ids (false) makes a new object of every addition, also
    // of one sent again: what a client sends twice is there twice. Not kept in the file form.
    void setDeduplicatesAdditions(bool deduplicates) { deduplicatesAdditions_ = deduplicates; }

    // What's-new message served at "?action=message" (empty object: none).
    QJsonObject whatsNew() const { return whatsNew_; }
    void setWhatsNew(const QJsonObject& message) { whatsNew_ = message; }

    QJsonObject toJson() const;
    // Refuses a document that does not have the shape toJson writes; says why in error.
    static std::optional<StandinData> fromJson(const QJsonObject& json, QString* error);

private:
    struct Family {
        qint64 revision = 1;
        std::vector<ChangeEntry> changes;
    };

    void recordChange(const StandinObject& object, ChangeAction action);

    std::map<qint64, Family> families_;
    std::map<qint64, StandinUser> users_;
    std::map<qint64, StandinObject> objects_;
    QJsonObject whatsNew_;
    std::map<std::tuple<qint64, ObjectKind, qint64>, qint64> uploadedClientIds_;
    bool deduplicatesAdditions_ = true;
    qint64 nextFamilyId_ = 1;
    qint64 nextUserId_ = 1000;
    qint64 nextObjectId_ = kFirstServerId;
};
