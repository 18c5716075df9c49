#pragma once
// The synchronisation engine's store manager: one connection on the engine's queue, working for
// one current user at a time. This class owns who that user is (login flags, family, revision,
// clearing a user's data) and the lookups by id that every engine store operation uses; the
// operations themselves live in small classes over a manager: ServerListApply (server lists,
// deletions, id answers), RecordImport (records, saved balances, links), BalanceRecount
// (recount and server check), ChangeLogUpload (the upload side of the change log),
// SmsHistoryItems (texts waiting to be parsed) and PlaceholderUserMove (a local account's new id).
//
// Lookups come in pairs: `existent...ByID` answers nothing for an absent row, the plain one
// creates a row with that id (not saved). Operations that need a current user or family do
// nothing without one.
#include "store/common/BaseCoreDataManage.h"
#include "store/entities/Currency.h"
#include "store/entities/Family.h"
#include "store/entities/MyObject.h"
#include "store/entities/ObjectType.h"
#include "store/entities/Purchase.h"
#include "store/entities/PurchaseGroup.h"
#include "store/entities/Record.h"
#include "store/entities/Tags.h"
#include "store/entities/User.h"

#include <QDateTime>
#include <QHash>
#include <QList>

class CoreDataManage : public BaseCoreDataManage {
public:
    explicit CoreDataManage(QString storeDirectory = defaultStoreDirectory(), Opening opening = Opening::migrate);

    // --- the current user ---
    const std::optional<User>& currentUser() const { return currentUser_; }
    qint64 userID() const { return currentUser_ ? currentUser_->moId : 0; }
    QString userIdentString() const; // null without a current user
    std::optional<qint64> userObjectID() const;
    StoreResult<std::optional<Family>> currentFamily();
    StoreResult<QString> currentRevision(); // null without a family

    // Only an exact single match.
    StoreResult<std::optional<User>> userByID(qint64 userId);
    // The local login: the first user with this mail whose stored hash matches the password.
    StoreResult<std::optional<User>> userByEmailPassword(const QString& mail, const QString& password);
    // True when the user row had to be created (then marked as not balance-checked).
    StoreResult<bool> setCurrentUserByIdentString(const QString& identString);
    // Makes the user current: the only one logged in and last.
    StoreStatus setCurrentUser(const User& user);
    // Points this instance at the user without touching flags; nothing is saved.
    StoreStatus establishCurrentUserByID(qint64 userId);
    StoreStatus takeOffCurrentUser();
    StoreResult<qint64> lastUserID();
    // The mail and the password's salted hash (made here unless `passwordHash` brings it,
    // made by UserPassword::hash); the password itself goes to the keychain.
    StoreStatus setUserEmailPassword(const QString& mail, const QString& password, const QString& passwordHash = {});
    StoreStatus setUserRightAccess(bool restricted);
    bool isCurrentUserRestricted() const;
    // Also forgets the current user's answered changes (AnsweredChanges) and objects gone on the
    // service (DeletedOnService): a change list up to the revision has been applied.
    StoreStatus setRevision(const QString& revision);
    // Removes the current user's change-log rows, answered changes, objects gone on the service
    // and settling reads, the family (with all it owns) or else the user, and every tag of the
    // store.
    StoreStatus clearCurrentUserData();

    // --- families and object types ---
    // The family, created and joined by the current user when needed; nothing without a user.
    StoreResult<std::optional<Family>> familyByID(qint32 familyId);
    StoreResult<std::optional<ObjectType>> objectTypeByTypeFamilyID(qint32 type, qint32 familyId);
    StoreResult<std::optional<ObjectType>> objectTypeByType(qint32 type);
    static QString objectTypeNameByType(qint32 type);

    // --- lookups by id ---
    StoreResult<std::optional<MyObject>> existentMyObjectByID(qint32 moId);
    StoreResult<MyObject> myObjectByID(qint32 moId);
    // A missing category is created in the current family's category type; nothing without one.
    StoreResult<std::optional<MyObject>> categoryByID(qint32 moId);
    StoreResult<std::optional<Currency>> existentCurrencyByID(qint32 moId);
    StoreResult<Currency> currencyByID(qint32 moId);
    StoreResult<std::optional<Tags>> existentTagByID(qint32 moId);
    StoreResult<Tags> tagByID(qint32 moId);
    StoreResult<std::optional<PurchaseGroup>> existentPurchaseGroupByID(qint32 moId);
    StoreResult<PurchaseGroup> purchaseGroupByID(qint32 moId);
    StoreResult<std::optional<Purchase>> existentPurchaseByID(qint32 moId);
    StoreResult<Purchase> purchaseByID(qint32 moId);
    StoreResult<std::optional<Record>> existentRecordByID(qint32 moId);
    StoreResult<std::optional<Record>> getRecordByID(qint32 moId) { return existentRecordByID(moId); }
    // The records of many ids in one read, as existentRecordByID finds each (the first in key
    // order); an id without a record is not in the answer.
    StoreResult<QHash<qint32, Record>> existentRecordsByIDs(const QList<qint32>& moIds);

    StoreResult<std::optional<std::vector<MyObject>>> getObjectsListByObjectTypeName(const QString& typeName);
    // The places of the current family; nothing without a family or places.
    StoreResult<std::optional<std::vector<MyObject>>> placesCurrentFamily();
    // By owner user id (the names are the protocol's).
    StoreResult<std::optional<std::vector<Purchase>>> getPurchaseById(qint64 userId);
    StoreResult<std::optional<std::vector<PurchaseGroup>>> getPurchaseGroupById(qint64 userId);

    // --- balance recount state (BalanceRecount) ---
    // The start of the day after the last recount; invalid before the first.
    const QDateTime& recountDate() const { return recountDate_; }
    void setRecountDate(const QDateTime& date) { recountDate_ = date; }
    qint64 recountRecordCounter() const { return recountRecordCounter_; }
    void setRecountRecordCounter(qint64 counter) { recountRecordCounter_ = counter; }

private:
    template <class E> StoreResult<std::optional<E>> existentByID(qint32 moId);
    template <class E> StoreResult<E> byIDCreating(qint32 moId);
    void cacheCurrentUser(const User& user);
    void clearCache();

    std::optional<User> currentUser_;
    QDateTime recountDate_;
    qint64 recountRecordCounter_ = 0;
};
