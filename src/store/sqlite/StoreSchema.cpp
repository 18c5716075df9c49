#include "store/sqlite/StoreSchema.h"

namespace {

// Version 1: every entity. Each table has an internal key "pk" that never changes; "moId" is an
// ordinary column because the service replaces client ids; relationships hold the related "pk".
// Delete rules: a family takes its users, object types, currencies, tags, links and groups; a
// user takes its records and SMS items; an object type its objects; a currency its records and
// saved balances; a place its saved balances; a group its purchases; a link its two records
// (trigger). Everything else is set to nothing.
const char* const version1 = R"SQL(
CREATE TABLE "Family" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0,
    "name" TEXT, "revision" TEXT);
CREATE TABLE "User" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0,
    "mail" TEXT, "passHash" TEXT,
    "isAutorized" INTEGER NOT NULL DEFAULT 0, "isLast" INTEGER NOT NULL DEFAULT 0,
    "rightAccess" INTEGER NOT NULL DEFAULT 0, "isNonCorrectBalanced" INTEGER NOT NULL DEFAULT 0,
    "family" INTEGER REFERENCES "Family"("pk") ON DELETE CASCADE);
CREATE TABLE "ObjectType" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "name" TEXT,
    "family" INTEGER REFERENCES "Family"("pk") ON DELETE CASCADE);
CREATE TABLE "MyObject" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "name" TEXT,
    "sort" INTEGER NOT NULL DEFAULT 0, "isHidden" INTEGER NOT NULL DEFAULT 0,
    "isForDuty" INTEGER NOT NULL DEFAULT 0, "isAutohide" INTEGER NOT NULL DEFAULT 0,
    "iconId" INTEGER NOT NULL DEFAULT 0, "iconData" BLOB, "nuid" INTEGER NOT NULL DEFAULT 0,
    "parent" INTEGER REFERENCES "MyObject"("pk") ON DELETE SET NULL,
    "objectType" INTEGER REFERENCES "ObjectType"("pk") ON DELETE CASCADE);
CREATE TABLE "Currency" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "name" TEXT, "code" TEXT,
    "course" REAL NOT NULL DEFAULT 0, "isDefault" INTEGER NOT NULL DEFAULT 0,
    "isHidden" INTEGER NOT NULL DEFAULT 0, "isAutoupdate" INTEGER NOT NULL DEFAULT 0,
    "family" INTEGER REFERENCES "Family"("pk") ON DELETE CASCADE);
CREATE TABLE "Tags" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "name" TEXT,
    "sort" INTEGER NOT NULL DEFAULT 0, "isHidden" INTEGER NOT NULL DEFAULT 0,
    "isFamily" INTEGER NOT NULL DEFAULT 0,
    "users" INTEGER REFERENCES "User"("pk") ON DELETE SET NULL,
    "family" INTEGER REFERENCES "Family"("pk") ON DELETE CASCADE);
CREATE TABLE "Record" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0,
    "difference" REAL NOT NULL DEFAULT 0, "operationType" INTEGER NOT NULL DEFAULT 0,
    "operationDate" INTEGER, "comment" TEXT,
    "accountId" INTEGER NOT NULL DEFAULT 0, "objectId" INTEGER NOT NULL DEFAULT 0,
    "currencyID" INTEGER NOT NULL DEFAULT 0, "isDuty" INTEGER NOT NULL DEFAULT 0,
    "isCurrencyChange" INTEGER NOT NULL DEFAULT 0, "moveId" INTEGER NOT NULL DEFAULT 0,
    "changeId" INTEGER NOT NULL DEFAULT 0,
    "account" INTEGER REFERENCES "MyObject"("pk") ON DELETE SET NULL,
    "object" INTEGER REFERENCES "MyObject"("pk") ON DELETE SET NULL,
    "currency" INTEGER REFERENCES "Currency"("pk") ON DELETE CASCADE,
    "user" INTEGER REFERENCES "User"("pk") ON DELETE CASCADE);
CREATE TABLE "RecordLinks" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "type" INTEGER NOT NULL DEFAULT 0,
    "record1" INTEGER REFERENCES "Record"("pk") ON DELETE SET NULL,
    "record2" INTEGER REFERENCES "Record"("pk") ON DELETE SET NULL,
    "family" INTEGER REFERENCES "Family"("pk") ON DELETE CASCADE);
CREATE TRIGGER "RecordLinks_takes_its_records" AFTER DELETE ON "RecordLinks" BEGIN
    DELETE FROM "Record" WHERE "pk" IN (old."record1", old."record2");
END;
CREATE TABLE "SavedBalance" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0,
    "balance" REAL NOT NULL DEFAULT 0, "familyID" INTEGER NOT NULL DEFAULT 0,
    "repositiryID" INTEGER NOT NULL DEFAULT 0, "currencyID" INTEGER NOT NULL DEFAULT 0,
    "currency" INTEGER REFERENCES "Currency"("pk") ON DELETE CASCADE,
    "repository" INTEGER REFERENCES "MyObject"("pk") ON DELETE CASCADE);
CREATE UNIQUE INDEX "SavedBalance_one_per_place_and_currency"
    ON "SavedBalance"("familyID", "repositiryID", "currencyID");
CREATE TABLE "ChangeListCD" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0,
    "actionId" INTEGER NOT NULL DEFAULT 0, "objectId" INTEGER,
    "objectTypeId" INTEGER NOT NULL DEFAULT 0, "typeChanged" TEXT, "date" INTEGER,
    "userId" INTEGER NOT NULL DEFAULT 0, "syncInProgress" INTEGER NOT NULL DEFAULT 0);
CREATE TABLE "SmsHistory" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "date" INTEGER, "smsText" TEXT,
    "status" INTEGER NOT NULL DEFAULT 0, "is_qr" INTEGER NOT NULL DEFAULT 0,
    "notifyUser" INTEGER NOT NULL DEFAULT 0, "summa" REAL NOT NULL DEFAULT 0,
    "type" INTEGER NOT NULL DEFAULT 0,
    "record" INTEGER REFERENCES "Record"("pk") ON DELETE SET NULL,
    "user" INTEGER REFERENCES "User"("pk") ON DELETE CASCADE,
    "currency" INTEGER REFERENCES "Currency"("pk") ON DELETE SET NULL);
CREATE TABLE "PurchaseGroup" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "name" TEXT,
    "isFamily" INTEGER NOT NULL DEFAULT 0, "isOpen" INTEGER NOT NULL DEFAULT 0,
    "userId" INTEGER NOT NULL DEFAULT 0,
    "family" INTEGER REFERENCES "Family"("pk") ON DELETE CASCADE);
CREATE TABLE "Purchase" (
    "pk" INTEGER PRIMARY KEY, "moId" INTEGER NOT NULL DEFAULT 0, "name" TEXT, "comment" TEXT,
    "price" REAL NOT NULL DEFAULT 0, "priority" INTEGER NOT NULL DEFAULT 0, "created" INTEGER,
    "isBuying" INTEGER NOT NULL DEFAULT 0, "isAccum" INTEGER NOT NULL DEFAULT 0,
    "isFamily" INTEGER NOT NULL DEFAULT 0, "placeId" INTEGER NOT NULL DEFAULT 0,
    "userId" INTEGER NOT NULL DEFAULT 0, "orderId" INTEGER NOT NULL DEFAULT 0,
    "currency" INTEGER REFERENCES "Currency"("pk") ON DELETE SET NULL,
    "group" INTEGER REFERENCES "PurchaseGroup"("pk") ON DELETE CASCADE);

CREATE INDEX "Family_moId" ON "Family"("moId");
CREATE INDEX "User_moId" ON "User"("moId");
CREATE INDEX "User_family" ON "User"("family");
CREATE INDEX "ObjectType_family" ON "ObjectType"("family");
CREATE INDEX "MyObject_moId" ON "MyObject"("moId");
CREATE INDEX "MyObject_parent" ON "MyObject"("parent");
CREATE INDEX "MyObject_objectType" ON "MyObject"("objectType");
CREATE INDEX "Currency_moId" ON "Currency"("moId");
CREATE INDEX "Currency_family" ON "Currency"("family");
CREATE INDEX "Tags_moId" ON "Tags"("moId");
CREATE INDEX "Tags_users" ON "Tags"("users");
CREATE INDEX "Tags_family" ON "Tags"("family");
CREATE INDEX "Record_moId" ON "Record"("moId");
CREATE INDEX "Record_account" ON "Record"("account");
CREATE INDEX "Record_object" ON "Record"("object");
CREATE INDEX "Record_currency" ON "Record"("currency");
CREATE INDEX "Record_user_date" ON "Record"("user", "operationDate");
CREATE INDEX "RecordLinks_record1" ON "RecordLinks"("record1");
CREATE INDEX "RecordLinks_record2" ON "RecordLinks"("record2");
CREATE INDEX "RecordLinks_family" ON "RecordLinks"("family");
CREATE INDEX "SavedBalance_currency" ON "SavedBalance"("currency");
CREATE INDEX "SavedBalance_repository" ON "SavedBalance"("repository");
CREATE INDEX "ChangeListCD_object" ON "ChangeListCD"("objectId", "objectTypeId");
CREATE INDEX "SmsHistory_moId" ON "SmsHistory"("moId");
CREATE INDEX "SmsHistory_record" ON "SmsHistory"("record");
CREATE INDEX "SmsHistory_user" ON "SmsHistory"("user");
CREATE INDEX "SmsHistory_currency" ON "SmsHistory"("currency");
CREATE INDEX "PurchaseGroup_moId" ON "PurchaseGroup"("moId");
CREATE INDEX "PurchaseGroup_family" ON "PurchaseGroup"("family");
CREATE INDEX "Purchase_moId" ON "Purchase"("moId");
CREATE INDEX "Purchase_currency" ON "Purchase"("currency");
CREATE INDEX "Purchase_group" ON "Purchase"("group");
)SQL";

// Version 2: the history's and the day list's link reads find a date range's records without
// reading the whole table (records by family and date use "Record_user_date"; saved balances by
// family the leading column of their unique index).
const char* const version2 = R"SQL(
CREATE INDEX "Record_operationDate" ON "Record"("operationDate");
)SQL";

// Version 3: a change-log row keeps the map its object's addition was last sent with, until the
// service's answer comes, so a later run can recognise the service's copy when the answer was lost.
const char* const version3 = R"SQL(
ALTER TABLE "ChangeListCD" ADD COLUMN "sentAddition" TEXT;
)SQL";

// Version 4: the widget payments each user's imports have settled (made into records, or found
// malformed and reported), by fingerprint, written in the transaction that settles them; a
// payment the shared store still holds after a crash or a failed removal is recognised by it.
const char* const version4 = R"SQL(
CREATE TABLE "SettledWidgetPayment" (
    "user" TEXT NOT NULL, "fingerprint" TEXT NOT NULL,
    PRIMARY KEY ("user", "fingerprint")) WITHOUT ROWID;
)SQL";

// Version 5: a change-log row keeps the map its object's change was last sent with, until the
// service's answer comes, so a later run can tell the service's copy of its own change from
// another member's.
const char* const version5 = R"SQL(
ALTER TABLE "ChangeListCD" ADD COLUMN "sentChange" TEXT;
)SQL";

// Version 6: the maps of changes the service has answered, kept per user and object until a
// change list holding them has been applied, so the conflict check can tell the service's copy of
// this device's own answered change from another member's.
const char* const version6 = R"SQL(
CREATE TABLE "AnsweredChange" (
    "userId" INTEGER NOT NULL, "objectTypeId" INTEGER NOT NULL, "objectId" INTEGER NOT NULL, "map" TEXT NOT NULL,
    PRIMARY KEY ("userId", "objectTypeId", "objectId")) WITHOUT ROWID;
)SQL";

// Version 7: a change-log row of an addition sent again keeps the service's objects the settling
// read, which may hold another member's later change the addition undoes on the service, until
// the answer is applied (or the row is settled later); then, while the person has not chosen
// between that change and this member's own, the row of the object keeps the later change.
const char* const version7 = R"SQL(
ALTER TABLE "ChangeListCD" ADD COLUMN "settlingRead" TEXT;
)SQL";

// Version 8: what the settling of unanswered additions read of the service's new objects, kept
// once per user, object type and object (no longer in the row of every addition sent again);
// and the objects whose update the service answered "not found", kept per user until a change
// list that meets the local change with their deletion has been applied.
const char* const version8 = R"SQL(
CREATE TABLE "SettlingReadObject" (
    "userId" INTEGER NOT NULL, "objectTypeId" INTEGER NOT NULL, "objectId" INTEGER NOT NULL, "object" TEXT NOT NULL,
    PRIMARY KEY ("userId", "objectTypeId", "objectId")) WITHOUT ROWID;
CREATE TABLE "DeletedOnService" (
    "userId" INTEGER NOT NULL, "objectTypeId" INTEGER NOT NULL, "objectId" INTEGER NOT NULL,
    PRIMARY KEY ("userId", "objectTypeId", "objectId")) WITHOUT ROWID;
)SQL";

// Version 9: the last client id handed out in this store, in its one row, advanced in the write
// transaction that inserts the new object; no row until the store's first client id.
const char* const version9 = R"SQL(
CREATE TABLE "ClientIdCounter" (
    "only" INTEGER PRIMARY KEY CHECK ("only" = 1), "lastId" INTEGER NOT NULL);
)SQL";

} // namespace

const QStringList& StoreSchema::steps()
{
    static const QStringList all{
        QString::fromLatin1(version1), QString::fromLatin1(version2), QString::fromLatin1(version3),
        QString::fromLatin1(version4), QString::fromLatin1(version5), QString::fromLatin1(version6),
        QString::fromLatin1(version7), QString::fromLatin1(version8), QString::fromLatin1(version9)};
    return all;
}

int StoreSchema::currentVersion()
{
    return int(steps().size());
}

const QStringList& StoreSchema::entityNames()
{
    static const QStringList names{
        QStringLiteral("Family"),       QStringLiteral("User"),        QStringLiteral("ObjectType"),
        QStringLiteral("MyObject"),     QStringLiteral("Currency"),    QStringLiteral("Tags"),
        QStringLiteral("Record"),       QStringLiteral("RecordLinks"), QStringLiteral("SavedBalance"),
        QStringLiteral("ChangeListCD"), QStringLiteral("SmsHistory"),  QStringLiteral("PurchaseGroup"),
        QStringLiteral("Purchase"),
    };
    return names;
}
