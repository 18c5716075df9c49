/*
 * Keeps the current user and their family, and finds or creates stored rows by their service id
 * (`moId`). `currentUser_` caches the User row: methods that change the user re-read it by `pk`,
 * update it, cache the result and save, while family and revision are read from the rows so later
 * changes count. Lookups by `moId` take the lowest `pk` when several rows share an id. The
 * creating variants insert a row that holds only the id when none exists. `currentFamily` depends
 * on the cache, so code that needs it runs before `clearCache`.
 */
#include "store/engine/CoreDataManage.h"

#include "store/engine/AnsweredChanges.h"
#include "store/engine/DeletedOnService.h"
#include "store/engine/SettlingReads.h"
#include "store/entities/ChangeListCD.h"
#include "store/entities/UserPassword.h"
#include "store/sqlite/JsonIntegers.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

CoreDataManage::CoreDataManage(QString storeDirectory, Opening opening)
    : BaseCoreDataManage(std::move(storeDirectory), opening)
{
}

QString CoreDataManage::userIdentString() const
{
    return currentUser_ ? User::getStringIdFromInt(currentUser_->moId) : QString();
}

std::optional<qint64> CoreDataManage::userObjectID() const
{
    // This is the row's `pk`, the local key, not the service id that `userIdentString` is built
    // from.
    return currentUser_ ? std::optional<qint64>(currentUser_->pk) : std::nullopt;
}

void CoreDataManage::cacheCurrentUser(const User& user)
{
    currentUser_ = user;
}

void CoreDataManage::clearCache()
{
    currentUser_.reset();
}

StoreResult<std::optional<Family>> CoreDataManage::currentFamily()
{
    // With no cached user there is no family, even if a stored row is flagged as last.
    if (!currentUser_)
        return std::optional<Family>();
    // The row, not the cache: a family joined since the user became current counts.
    LW_TRY_ASSIGN(user, getEntity<User>("WHERE \"pk\" = ?1", {currentUser_->pk}));
    if (!user || !user->family)
        return std::optional<Family>();
    return getEntity<Family>("WHERE \"pk\" = ?1", {*user->family});
}

StoreResult<QString> CoreDataManage::currentRevision()
{
    LW_TRY_ASSIGN(family, currentFamily());
    return family ? family->revision : QString();
}

StoreResult<std::optional<User>> CoreDataManage::userByID(qint64 userId)
{
    // Only a single match counts: if two rows both carry `moId` 7, the result is nothing, the same
    // as for an unknown id.
    LW_TRY_ASSIGN(users, getEntities<User>("WHERE \"moId\" = ?1 ORDER BY \"pk\"", {userId}));
    if (!users || users->size() != 1)
        return std::optional<User>();
    return std::optional<User>(users->front());
}

StoreResult<std::optional<User>> CoreDataManage::userByEmailPassword(const QString& mail, const QString& password)
{
    // Several rows may share a mail. The first one by `pk` whose stored password matches wins.
    LW_TRY_ASSIGN(users, getEntities<User>("WHERE \"mail\" = ?1 ORDER BY \"pk\"", {mail}));
    if (users) {
        for (const User& user : *users) {
            if (UserPassword::matches(user, password))
                return std::optional<User>(user);
        }
    }
    return std::optional<User>();
}

StoreResult<bool> CoreDataManage::setCurrentUserByIdentString(const QString& identString)
{
    // A user not yet stored is created with `isNonCorrectBalanced` set and saved before becoming
    // current. The result is true only in that case.
    const qint64 id = User::getIntIdFromString(identString);
    LW_TRY_ASSIGN(found, getEntity<User>("WHERE \"moId\" = ?1 ORDER BY \"pk\" LIMIT 1", {id}));
    const bool created = !found;
    User user = found.value_or(User{});
    if (created) {
        user.moId = id;
        user.isNonCorrectBalanced = true;
        LW_TRY(insert(user));
        LW_TRY(saveData());
    }
    LW_TRY(setCurrentUser(user));
    return created;
}

StoreStatus CoreDataManage::setCurrentUser(const User& user)
{
    // Clearing both flags on every user first leaves the user set below as the only one marked
    // authorised and last, which `lastUserID` relies on.
    LW_TRY(perform([](SqliteConnection& c) {
        return c.exec(QStringLiteral("UPDATE \"User\" SET \"isAutorized\" = 0, \"isLast\" = 0"));
    }));
    LW_TRY_ASSIGN(row, getEntity<User>("WHERE \"pk\" = ?1", {user.pk}));
    // The stored row is preferred, so fields that `user` does not carry are kept. When no row has
    // that `pk`, the passed value is used as it is.
    User current = row.value_or(user);
    current.isAutorized = true;
    current.isLast = true;
    LW_TRY(update(current));
    cacheCurrentUser(current);
    return saveData();
}

StoreStatus CoreDataManage::establishCurrentUserByID(qint64 userId)
{
    // The cache is cleared first, so an unknown or duplicated id leaves no current user. Unlike
    // `setCurrentUser`, the stored flags are not touched.
    clearCache();
    LW_TRY_ASSIGN(user, userByID(userId));
    if (user)
        cacheCurrentUser(*user);
    return {};
}

StoreStatus CoreDataManage::takeOffCurrentUser()
{
    // The stored flags are cleared only when a row exists. The cache is dropped either way.
    if (currentUser_) {
        LW_TRY_ASSIGN(row, getEntity<User>("WHERE \"pk\" = ?1", {currentUser_->pk}));
        if (row) {
            row->isAutorized = false;
            row->isLast = false;
            LW_TRY(update(*row));
            LW_TRY(saveData());
        }
    }
    clearCache();
    return {};
}

StoreResult<qint64> CoreDataManage::lastUserID()
{
    LW_TRY_ASSIGN(user, getEntity<User>("WHERE \"isLast\" = 1 ORDER BY \"pk\" LIMIT 1"));
    // 0 when no user is flagged as last. If several are, the lowest `pk` wins.
    return user ? user->moId : 0;
}

StoreStatus CoreDataManage::setUserEmailPassword(const QString& mail, const QString& password,
                                                 const QString& passwordHash)
{
    // Without a current user, or once its row is gone, nothing changes and the call still
    // succeeds.
    if (!currentUser_)
        return {};
    LW_TRY_ASSIGN(row, getEntity<User>("WHERE \"pk\" = ?1", {currentUser_->pk}));
    if (!row)
        return {};
    row->mail = mail;
    // Without a keychain the password is not remembered.
    UserPassword::remember(*row, password, passwordHash.isEmpty() ? UserPassword::hash(password) : passwordHash);
    LW_TRY(update(*row));
    cacheCurrentUser(*row);
    return saveData();
}

StoreStatus CoreDataManage::setUserRightAccess(bool restricted)
{
    if (!currentUser_)
        return {};
    LW_TRY_ASSIGN(row, getEntity<User>("WHERE \"pk\" = ?1", {currentUser_->pk}));
    if (!row)
        return {};
    row->rightAccess = restricted;
    LW_TRY(update(*row));
    cacheCurrentUser(*row);
    return saveData();
}

bool CoreDataManage::isCurrentUserRestricted() const
{
    // True when no user is current as well: without a user, access counts as restricted.
    return !currentUser_ || currentUser_->rightAccess;
}

StoreStatus CoreDataManage::setRevision(const QString& revision)
{
    LW_TRY_ASSIGN(family, currentFamily());
    // Without a family the revision is not stored and nothing is forgotten.
    if (!family)
        return {};
    family->revision = revision;
    LW_TRY(update(*family));
    // The service's changes up to the revision are in the store, the answered ones of this
    // device among them: the conflict check no longer meets them. Nor the deletions on the
    // service its change list was given beside them, which the person has chosen about.
    LW_TRY(perform([&](SqliteConnection& c) -> StoreStatus {
        LW_TRY(AnsweredChanges::forget(c, userID()));
        return DeletedOnService::forget(c, userID());
    }));
    return saveData();
}

StoreStatus CoreDataManage::clearCurrentUserData()
{
    // The id is taken while the user is still cached. The change log and its three side tables are
    // emptied for that user in one step.
    const qint64 userId = userID();
    LW_TRY(perform([&](SqliteConnection& c) -> StoreStatus {
        auto s = c.cached(QStringLiteral("DELETE FROM \"ChangeListCD\" WHERE \"userId\" = ?1"));
        if (!s)
            return s.error();
        LW_TRY(s.value()->bind(1, userId).run());
        LW_TRY(AnsweredChanges::forget(c, userId));
        LW_TRY(DeletedOnService::forget(c, userId));
        return SettlingReads::forget(c, userId);
    }));
    // Deleting the family row is tried first. The user row itself is deleted only when there is no
    // family.
    LW_TRY_ASSIGN(family, currentFamily());
    if (family) {
        LW_TRY(deleteManagedObject(*family));
        // Rows made before their place and currency were known hang on the family id alone.
        LW_TRY(perform([&](SqliteConnection& c) -> StoreStatus {
            auto s = c.cached(QStringLiteral("DELETE FROM \"SavedBalance\" WHERE \"familyID\" = ?1"));
            if (!s)
                return s.error();
            return s.value()->bind(1, family->moId).run();
        }));
    } else if (currentUser_) {
        LW_TRY(deleteManagedObject(*currentUser_));
    }
    // Tags are deleted for every user, not only the current one, and after the cache is cleared.
    clearCache();
    LW_TRY(perform([](SqliteConnection& c) { return c.exec(QStringLiteral("DELETE FROM \"Tags\"")); }));
    return saveData();
}

// Looking a family up attaches the current user to it. For example, a user in family 3 who asks
// for family 5 is moved to family 5, which is created if it is missing. Only asking for the
// current family's id leaves everything unwritten.
StoreResult<std::optional<Family>> CoreDataManage::familyByID(qint32 familyId)
{
    if (!currentUser_)
        return std::optional<Family>();
    LW_TRY_ASSIGN(current, currentFamily());
    if (current && current->moId == familyId)
        return current;
    LW_TRY_ASSIGN(found, getEntity<Family>("WHERE \"moId\" = ?1 ORDER BY \"pk\" LIMIT 1", {familyId}));
    Family family = found.value_or(Family{});
    if (!found) {
        family.moId = familyId;
        LW_TRY(insert(family));
    }
    LW_TRY_ASSIGN(user, getEntity<User>("WHERE \"pk\" = ?1", {currentUser_->pk}));
    if (user) {
        user->family = family.pk;
        LW_TRY(update(*user));
        cacheCurrentUser(*user);
    }
    LW_TRY(saveData());
    return std::optional<Family>(family);
}

// Any other type gets an empty name, which then stays in the created `ObjectType` row.
QString CoreDataManage::objectTypeNameByType(qint32 type)
{
    switch (type) {
    case ObjectType::source:
        return QStringLiteral("source");
    case ObjectType::category:
        return QStringLiteral("category");
    case ObjectType::repository:
        return QStringLiteral("repository");
    default:
        return QLatin1String("");
    }
}

StoreResult<std::optional<ObjectType>> CoreDataManage::objectTypeByTypeFamilyID(qint32 type, qint32 familyId)
{
    // Going through `familyByID` may move the current user to `familyId`.
    LW_TRY_ASSIGN(family, familyByID(familyId));
    if (!family)
        return std::optional<ObjectType>();
    LW_TRY_ASSIGN(
        found,
        getEntity<ObjectType>("WHERE \"family\" = ?1 AND \"moId\" = ?2 ORDER BY \"pk\" LIMIT 1", {family->pk, type}));
    if (found)
        return found;
    // A missing type is created under that family with its known name and saved at once.
    ObjectType created;
    created.moId = type;
    created.name = objectTypeNameByType(type);
    created.family = family->pk;
    LW_TRY(insert(created));
    LW_TRY(saveData());
    return std::optional<ObjectType>(created);
}

StoreResult<std::optional<ObjectType>> CoreDataManage::objectTypeByType(qint32 type)
{
    LW_TRY_ASSIGN(family, currentFamily());
    if (!family)
        return std::optional<ObjectType>();
    return objectTypeByTypeFamilyID(type, family->moId);
}

template <class E> StoreResult<std::optional<E>> CoreDataManage::existentByID(qint32 moId)
{
    // Ordering by `pk` with `LIMIT 1` picks the oldest row when an id is duplicated.
    return getEntity<E>("WHERE \"moId\" = ?1 ORDER BY \"pk\" LIMIT 1", {moId});
}

// The inserted row holds only `moId`. No `saveData` is called here, so it is stored with the
// caller's next save.
template <class E> StoreResult<E> CoreDataManage::byIDCreating(qint32 moId)
{
    LW_TRY_ASSIGN(found, existentByID<E>(moId));
    if (found)
        return std::move(*found);
    E row;
    row.moId = moId;
    LW_TRY(insert(row));
    return row;
}

StoreResult<std::optional<MyObject>> CoreDataManage::existentMyObjectByID(qint32 moId)
{
    return existentByID<MyObject>(moId);
}

StoreResult<MyObject> CoreDataManage::myObjectByID(qint32 moId)
{
    return byIDCreating<MyObject>(moId);
}

// An existing object with this id is returned whatever its type. Only a new one is placed under
// the category type, and none is made when there is no current family.
StoreResult<std::optional<MyObject>> CoreDataManage::categoryByID(qint32 moId)
{
    LW_TRY_ASSIGN(found, existentMyObjectByID(moId));
    if (found)
        return found;
    LW_TRY_ASSIGN(type, objectTypeByType(ObjectType::category));
    if (!type)
        return std::optional<MyObject>();
    MyObject created;
    created.moId = moId;
    created.objectType = type->pk;
    LW_TRY(insert(created));
    return std::optional<MyObject>(created);
}

StoreResult<std::optional<Currency>> CoreDataManage::existentCurrencyByID(qint32 moId)
{
    return existentByID<Currency>(moId);
}

StoreResult<Currency> CoreDataManage::currencyByID(qint32 moId)
{
    return byIDCreating<Currency>(moId);
}

StoreResult<std::optional<Tags>> CoreDataManage::existentTagByID(qint32 moId)
{
    return existentByID<Tags>(moId);
}

StoreResult<Tags> CoreDataManage::tagByID(qint32 moId)
{
    return byIDCreating<Tags>(moId);
}

StoreResult<std::optional<PurchaseGroup>> CoreDataManage::existentPurchaseGroupByID(qint32 moId)
{
    return existentByID<PurchaseGroup>(moId);
}

StoreResult<PurchaseGroup> CoreDataManage::purchaseGroupByID(qint32 moId)
{
    return byIDCreating<PurchaseGroup>(moId);
}

StoreResult<std::optional<Purchase>> CoreDataManage::existentPurchaseByID(qint32 moId)
{
    return existentByID<Purchase>(moId);
}

StoreResult<Purchase> CoreDataManage::purchaseByID(qint32 moId)
{
    return byIDCreating<Purchase>(moId);
}

StoreResult<std::optional<Record>> CoreDataManage::existentRecordByID(qint32 moId)
{
    return existentByID<Record>(moId);
}

StoreResult<QHash<qint32, Record>> CoreDataManage::existentRecordsByIDs(const QList<qint32>& moIds)
{
    QHash<qint32, Record> found;
    // An empty list returns at once, without a query.
    if (moIds.isEmpty())
        return found;
    // The ids travel as one JSON array text that `json_each` unpacks, so a single query with one
    // parameter serves any number of ids.
    JsonIntegers ids;
    for (const qint32 id : moIds)
        ids.append(id);
    LW_TRY_ASSIGN(
        rows,
        getEntities<Record>("WHERE \"moId\" IN (SELECT \"value\" FROM json_each(?1)) ORDER BY \"pk\"", {ids.text()}));
    if (rows) {
        for (Record& record : *rows) {
            // Rows arrive by `pk`, so the oldest row of a duplicated id is kept. For example, rows
            // `pk` 2 and `pk` 5 with `moId` 9 give 9 -> `pk` 2. Ids with no row are absent from
            // the hash.
            if (!found.contains(record.moId))
                found.insert(record.moId, std::move(record));
        }
    }
    return found;
}

StoreResult<std::optional<std::vector<MyObject>>>
CoreDataManage::getObjectsListByObjectTypeName(const QString& typeName)
{
    // The name is matched across all families' types, not only the current family's.
    return getEntities<MyObject>(
        "WHERE \"objectType\" IN (SELECT \"pk\" FROM \"ObjectType\" WHERE \"name\" = ?1) ORDER BY \"pk\"", {typeName});
}

StoreResult<std::optional<std::vector<MyObject>>> CoreDataManage::placesCurrentFamily()
{
    LW_TRY_ASSIGN(family, currentFamily());
    if (!family)
        return std::optional<std::vector<MyObject>>();
    // Only objects whose type is the repository type of the current family are returned. Without a
    // family, nothing is returned.
    return getEntities<MyObject>("WHERE \"objectType\" IN (SELECT \"pk\" FROM \"ObjectType\" WHERE \"family\" = ?1 "
                                 "AND \"moId\" = ?2) ORDER BY \"pk\"",
                                 {family->pk, qint32(ObjectType::repository)});
}

StoreResult<std::optional<std::vector<Purchase>>> CoreDataManage::getPurchaseById(qint64 userId)
{
    // Rows are picked by their `userId` column.
    return getEntities<Purchase>("WHERE \"userId\" = ?1 ORDER BY \"pk\"", {userId});
}

StoreResult<std::optional<std::vector<PurchaseGroup>>> CoreDataManage::getPurchaseGroupById(qint64 userId)
{
    return getEntities<PurchaseGroup>("WHERE \"userId\" = ?1 ORDER BY \"pk\"", {userId});
}
