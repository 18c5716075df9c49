/*
 * Describes every entity table at compile time: each EntityTraits specialisation carries a table
 * name and a tuple of Column descriptors, one per stored member. LW_COL builds each descriptor
 * from a member name, so a column's name is always the member's identifier spelled as written.
 * LW_ENTITY stringifies the type for the table name and packs its columns into a constexpr tuple,
 * kept in argument order. Both macros are undefined at the end, so they serve only the list below.
 */
#pragma once
// The columns of every entity table, by member: the one place that maps the entity structs to
// the schema (StoreSchema creates the tables; a test checks both agree). Relationships are
// RowRef columns holding the related row's internal key.
#include "store/entities/ChangeListCD.h"
#include "store/entities/Currency.h"
#include "store/entities/Family.h"
#include "store/entities/MyObject.h"
#include "store/entities/ObjectType.h"
#include "store/entities/Purchase.h"
#include "store/entities/PurchaseGroup.h"
#include "store/entities/Record.h"
#include "store/entities/RecordLinks.h"
#include "store/entities/SavedBalance.h"
#include "store/entities/SmsHistory.h"
#include "store/entities/Tags.h"
#include "store/entities/User.h"

#include <tuple>

// A column pairs its name with a pointer to member, so generic code can read or write that field
// on any E without knowing its type.
template <class E, class M> struct Column {
    const char* name;
    M E::*member;
};

// Deduces E and M from the member pointer, so each column gets its own Column<E, M> type without
// spelling either. Being constexpr, it lets the tuple be a static constexpr member.
template <class E, class M> constexpr Column<E, M> column(const char* name, M E::*member)
{
    return {name, member};
}

// Only declared: using EntityTraits on a type that has no LW_ENTITY line below fails to compile
// instead of yielding an empty table.
template <class E> struct EntityTraits;

// The table name is the type name as written; for example LW_ENTITY(Family, ...) gives the table
// "Family". The tuple's element types come from the arguments, so one entity's columns may each
// hold a different member type.
#define LW_ENTITY(Type, ...)                                                                                           \
    template <> struct EntityTraits<Type> {                                                                            \
        static constexpr const char* table = #Type;                                                                    \
        static constexpr auto columns = std::make_tuple(__VA_ARGS__);                                                  \
    };

// For example LW_COL(Family, moId) becomes column("moId", &Family::moId), a Column<Family, qint32>
// named "moId".
#define LW_COL(Type, name) column(#name, &Type::name)

// No list names pk, so the internal key is never one of these columns. A struct member left out of
// its list is not a column. Record and SavedBalance list both the numeric id copies and the RowRef
// relationships they mirror.
LW_ENTITY(Family, LW_COL(Family, moId), LW_COL(Family, name), LW_COL(Family, revision))
LW_ENTITY(User, LW_COL(User, moId), LW_COL(User, mail), LW_COL(User, passHash), LW_COL(User, isAutorized),
          LW_COL(User, isLast), LW_COL(User, rightAccess), LW_COL(User, isNonCorrectBalanced), LW_COL(User, family))
LW_ENTITY(ObjectType, LW_COL(ObjectType, moId), LW_COL(ObjectType, name), LW_COL(ObjectType, family))
LW_ENTITY(MyObject, LW_COL(MyObject, moId), LW_COL(MyObject, name), LW_COL(MyObject, sort), LW_COL(MyObject, isHidden),
          LW_COL(MyObject, isForDuty), LW_COL(MyObject, isAutohide), LW_COL(MyObject, iconId),
          LW_COL(MyObject, iconData), LW_COL(MyObject, nuid), LW_COL(MyObject, parent), LW_COL(MyObject, objectType))
LW_ENTITY(Currency, LW_COL(Currency, moId), LW_COL(Currency, name), LW_COL(Currency, code), LW_COL(Currency, course),
          LW_COL(Currency, isDefault), LW_COL(Currency, isHidden), LW_COL(Currency, isAutoupdate),
          LW_COL(Currency, family))
LW_ENTITY(Tags, LW_COL(Tags, moId), LW_COL(Tags, name), LW_COL(Tags, sort), LW_COL(Tags, isHidden),
          LW_COL(Tags, isFamily), LW_COL(Tags, users), LW_COL(Tags, family))
LW_ENTITY(Record, LW_COL(Record, moId), LW_COL(Record, difference), LW_COL(Record, operationType),
          LW_COL(Record, operationDate), LW_COL(Record, comment), LW_COL(Record, accountId), LW_COL(Record, objectId),
          LW_COL(Record, currencyID), LW_COL(Record, isDuty), LW_COL(Record, isCurrencyChange), LW_COL(Record, moveId),
          LW_COL(Record, changeId), LW_COL(Record, account), LW_COL(Record, object), LW_COL(Record, currency),
          LW_COL(Record, user))
LW_ENTITY(RecordLinks, LW_COL(RecordLinks, moId), LW_COL(RecordLinks, type), LW_COL(RecordLinks, record1),
          LW_COL(RecordLinks, record2), LW_COL(RecordLinks, family))
LW_ENTITY(SavedBalance, LW_COL(SavedBalance, moId), LW_COL(SavedBalance, balance), LW_COL(SavedBalance, familyID),
          LW_COL(SavedBalance, repositiryID), LW_COL(SavedBalance, currencyID), LW_COL(SavedBalance, currency),
          LW_COL(SavedBalance, repository))
LW_ENTITY(ChangeListCD, LW_COL(ChangeListCD, moId), LW_COL(ChangeListCD, actionId), LW_COL(ChangeListCD, objectId),
          LW_COL(ChangeListCD, objectTypeId), LW_COL(ChangeListCD, typeChanged), LW_COL(ChangeListCD, date),
          LW_COL(ChangeListCD, userId), LW_COL(ChangeListCD, syncInProgress), LW_COL(ChangeListCD, sentAddition),
          LW_COL(ChangeListCD, sentChange), LW_COL(ChangeListCD, settlingRead))
LW_ENTITY(SmsHistory, LW_COL(SmsHistory, moId), LW_COL(SmsHistory, date), LW_COL(SmsHistory, smsText),
          LW_COL(SmsHistory, status), LW_COL(SmsHistory, is_qr), LW_COL(SmsHistory, notifyUser),
          LW_COL(SmsHistory, summa), LW_COL(SmsHistory, type), LW_COL(SmsHistory, record), LW_COL(SmsHistory, user),
          LW_COL(SmsHistory, currency))
LW_ENTITY(PurchaseGroup, LW_COL(PurchaseGroup, moId), LW_COL(PurchaseGroup, name), LW_COL(PurchaseGroup, isFamily),
          LW_COL(PurchaseGroup, isOpen), LW_COL(PurchaseGroup, userId), LW_COL(PurchaseGroup, family))
LW_ENTITY(Purchase, LW_COL(Purchase, moId), LW_COL(Purchase, name), LW_COL(Purchase, comment), LW_COL(Purchase, price),
          LW_COL(Purchase, priority), LW_COL(Purchase, created), LW_COL(Purchase, isBuying), LW_COL(Purchase, isAccum),
          LW_COL(Purchase, isFamily), LW_COL(Purchase, placeId), LW_COL(Purchase, userId), LW_COL(Purchase, orderId),
          LW_COL(Purchase, currency), LW_COL(Purchase, group))

#undef LW_COL
#undef LW_ENTITY
