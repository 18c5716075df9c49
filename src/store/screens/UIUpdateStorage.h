#pragma once
// The write operations of the screens, run on the writer's queue "SyncCoreDataStorage": records,
// transfers and exchanges with their links, the local change log and the saved balances.
//
// Every operation runs its body through dispatchBlock (inline when already on the queue, else
// waited for) as one write: it commits as a whole or leaves the store exactly as it was, and the
// failure comes back to the caller. Operations called from inside another operation's body
// (the pair writes call the record writes) become savepoints of the outer write.
//
// Records are named by their internal key (the store identifier), which survives the service's
// replacement of a client id. Single-record writes write no change-log row: their caller does,
// after an add or update and before a removal. The pair add writes its own two rows.
// Each write announces what it changed once committed (StoreEvents): a record write its records
// and the balances, a pair write its pair too.
// A record counts in the saved balance of its place and currency only when it is dated strictly
// before the last second of today (endOfDay of now).
#include "store/common/StoreEvents.h"
#include "store/entities/ChangeListCD.h"
#include "store/entities/RecordObject.h"
#include "store/screens/BalanceCoreDataStorage.h"

#include <QDateTime>

#include <functional>
#include <optional>

struct Record;
struct RecordLinks;

class UIUpdateStorage : public BalanceCoreDataStorage {
public:
    // The key of the new record. Refused: an amount of 0 or not finite, no valid date, an owner,
    // place, category or currency the store does not hold.
    StoreResult<qint64> addNewRecordByRecordObject(const RecordObject& object);
    // Refused as an add is, and when the record no longer exists. A failure keeps the old record
    // and the old balances.
    StoreStatus updateRecordByRecordObject(qint64 recordPk, const RecordObject& object);
    // A record of a transfer or exchange takes its whole pair with it.
    StoreStatus removeRecord(qint64 recordPk);
    StoreStatus removeRecordLinks(qint64 linksPk);

    // The operation screens' record writes, each with the record's change-log row (object type
    // record, `typeChanged`) in the same write, so a refused write leaves no row behind: the add
    // after the new record, the change after the update, the delete before the removal. Removing
    // a record that is already gone does nothing. An edit is the form's save: the values the form
    // was `read` with and those it is `saved` with; the record as it stands in the write takes
    // only the values the person changed (RecordObject::withEdit), so what a run wrote since the
    // form was read stays.
    StoreResult<qint64> addNewRecordLogged(const RecordObject& object, const QString& typeChanged);
    StoreStatus updateRecordLogged(qint64 recordPk, const RecordObject& read, const RecordObject& saved,
                                   const QString& typeChanged);
    StoreStatus removeRecordLogged(qint64 recordPk, const QString& typeChanged);
    // The pair that holds the record, with one change-log delete (`typeChanged`) for its outgoing
    // record, in one write. A record or pair that is already gone does nothing.
    StoreStatus removeRecordLinksWithTypeByRecordId(const QString& typeChanged, qint64 recordPk);
    // From is written first; the link's record1 is the outgoing side. Type 2 ("change") when the
    // To side is an exchange, else 1 ("move"); two change-log adds, From then To. The key of the
    // new link.
    StoreResult<qint64> addRecordLinksByRecordToAndRecordFrom(const RecordObject& to, const RecordObject& from);
    // Both sides or neither. The caller writes the two change-log rows.
    StoreStatus updateRecordLinksByRecordToAndRecordFrom(qint64 linksPk, const RecordObject& to,
                                                         const RecordObject& from);
    // A pair's two sides as its form holds them.
    struct PairValues {
        RecordObject to;
        RecordObject from;
    };
    // The pair form's save (the values it was `read` with and those it is `saved` with): each side
    // as it stands in the write takes only the values the person changed on it, with one
    // change-log change (`typeChanged`) per side, the outgoing side's first, in one write.
    StoreStatus updateRecordLinksLogged(qint64 linksPk, const PairValues& read, const PairValues& saved,
                                        const QString& typeChanged);

    // Writes or merges the object's change-log row (ChangeLogWriter), stamped with the current
    // user. An id that is missing or 0 writes nothing.
    StoreStatus addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDate(std::optional<qint32> objectId,
                                                                                      qint32 actionId,
                                                                                      qint32 objectTypeId,
                                                                                      const QString& typeChanged,
                                                                                      const QDateTime& date);
    // The same; with an object given, its moId as the store holds it now is the id.
    StoreStatus addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
        std::optional<qint32> objectId, qint32 actionId, qint32 objectTypeId, const QString& typeChanged,
        const QDateTime& date, const std::optional<ManagedObjectID>& object);
    StoreResult<std::optional<ChangeListCD>> getChangeListForObjectWithType(qint32 objectId, qint32 objectTypeId);

    // Adds the record's amount to (or takes it out of) the saved balance of its family, place and
    // currency, when the record counts (see above).
    StoreStatus changeBalanceForRecordForFamilyIdAdd(const Record& record, qint32 familyId, bool add);

protected:
    using BalanceCoreDataStorage::BalanceCoreDataStorage;

    // What a record write and a pair write change for the screens.
    static constexpr StoreEvents::Changes recordWrite{StoreEvents::records | StoreEvents::balances};
    static constexpr StoreEvents::Changes pairWrite{recordWrite | StoreEvents::pairs};

    // Runs the body on the storage queue as one write and hands back its result. Once a write
    // that is no part of another is committed, `changes` are announced to the screens (the outer
    // write announces what its inner writes change).
    template <class T>
    StoreResult<T> write(StoreEvents::Changes changes, const std::function<StoreResult<T>(SqliteConnection&)>& body);

private:
    // The saved-balance change of a record inside the write already open (see above).
    static bool countsInBalance(const Record& record);
    static StoreStatus countInBalance(SqliteConnection& db, const Record& record, qint32 familyId, bool add);
    // The stored record.
    StoreResult<Record> addRecord(SqliteConnection& db, const RecordObject& object);
    StoreStatus updateRecord(SqliteConnection& db, qint64 recordPk, const RecordObject& object);
    StoreStatus removeRecordIn(SqliteConnection& db, qint64 recordPk);
    StoreStatus logRecord(SqliteConnection& db, qint64 recordPk, qint32 actionId, const QString& typeChanged);
    // The same for a record at hand, as it is stored.
    static StoreStatus logRecord(SqliteConnection& db, const Record& record, qint32 actionId,
                                 const QString& typeChanged);
    StoreStatus removeLinksIn(SqliteConnection& db, qint64 linksPk);
    StoreResult<qint64> addLinks(SqliteConnection& db, const RecordObject& to, const RecordObject& from);
    // Writes the pair's two records, `from` on the first one when it is the outgoing side.
    StoreStatus updateLinks(const RecordLinks& links, bool fromFirst, const RecordObject& to, const RecordObject& from);
};

template <class T>
StoreResult<T> UIUpdateStorage::write(StoreEvents::Changes changes,
                                      const std::function<StoreResult<T>(SqliteConnection&)>& body)
{
    std::optional<StoreResult<T>> result;
    bool outermost = false;
    dispatchBlock([&] {
        auto opened = connection();
        outermost = opened && !opened.value()->inTransaction();
        const StoreStatus done = performWrite([&](SqliteConnection& db) -> StoreStatus {
            result.emplace(body(db));
            return result->ok() ? StoreStatus{} : StoreStatus(result->error());
        });
        if (!done && (!result || result->ok()))
            result.emplace(done.error()); // the store could not be opened or the commit failed
    });
    if (outermost && result->ok())
        StoreEvents::shared().announce(changes);
    return std::move(*result);
}
