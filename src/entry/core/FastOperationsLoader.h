#pragma once
// The import of the payments entered in the widget: each waiting payment of the logged-in user
// becomes one expense record in the engine's store (amount negated, dated when it was entered,
// a debt record for the debt category -1), written with its change-log row and saved balance.
// Runs on the engine's queue with the engine's store manager.
//
// An import settles every payment it reads: the well-formed ones become records, the malformed
// ones (no acceptable amount, no date) get one error report. The records and the fingerprints
// of all the payments settled go to the engine's store in one transaction; only then are exactly
// those payments taken out of the shared store (under its cross-process lock), so a payment the
// widget appends meanwhile waits for the next import, and then their fingerprints are
// forgotten. A crash or a failed removal leaves settled payments stored: the next import knows
// them by their fingerprints and only takes them away. When the engine's store refuses the
// write, every payment stays for the next import.
//
// With a data source (the names the user can still choose), an id that is no longer offered
// (a hidden category, a removed place) is replaced by the default before the record is made,
// and the widget's templates are repaired the same way.
#include "store/entities/Record.h"
#include "store/sqlite/StoreError.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class CoreDataManage;
class FastOperationsDataSource;
class WaitingPayments;
struct FastOperationDTO;

class FastOperationsLoader {
public:
    explicit FastOperationsLoader(CoreDataManage& dbManager,
                                  std::shared_ptr<const FastOperationsDataSource> dataSource = {});

    // True only when payments were waiting, new records were stored and every payment waiting
    // was settled without a fault; then the screens have new records to show. False at once with
    // nobody logged in, nothing waiting or a shared store that cannot be read (the shared store
    // is left as it is; its payments wait for the next import). A malformed payment or a
    // refused write shows one alert.
    bool loadFastOperations();

    // The record of one payment, not yet stored; its new client id is taken in the manager's
    // open changes, which the import writes the record in.
    StoreResult<Record> makeRecord(const FastOperationDTO& payment);

    // Replaces the ids the data source no longer offers; true when one was replaced.
    static bool checkLoadedRecord(FastOperationDTO& payment, const FastOperationsDataSource& dataSource);

private:
    void checkLoadedRecords(std::vector<FastOperationDTO>& payments) const;
    // The records and the fingerprints of the payments settled now, in one transaction.
    StoreStatus settle(const QString& user, WaitingPayments& waiting);
    // Takes settled payments out of the shared store, then forgets their fingerprints.
    void takeAway(const QString& user, const QVariantList& payments, const QStringList& fingerprints);
    static void reportMalformedPayment(const QVariant& payment);
    static void showFailureAlert();

    CoreDataManage& dbManager_;
    std::shared_ptr<const FastOperationsDataSource> dataSource_;
};
