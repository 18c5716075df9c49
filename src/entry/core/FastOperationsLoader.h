#pragma once
// The import of the payments entered in the widget: each waiting payment of the logged-in user
// becomes one expense record in the engine's store (amount negated, dated when it was entered,
// a debt record for the debt category -1), written with its change-log row and saved balance.
// Runs on the engine's queue with the engine's store manager.
//
// Exactly the payments read at the start are taken out of the shared store at the end (under
// its cross-process lock), so a payment the widget appends meanwhile waits for the next import
// instead of being dropped. A payment that cannot be imported (malformed, or refused by the
// store) is taken out too, with an error report for a malformed one and one alert for the run.
//
// With a data source (the names the user can still choose), an id that is no longer offered
// (a hidden category, a removed place) is replaced by the default before the record is made,
// and the widget's templates are repaired the same way.
#include <QVariant>

#include <memory>
#include <vector>

class CoreDataManage;
class FastOperationsDataSource;
struct FastOperationDTO;

class FastOperationsLoader {
public:
    explicit FastOperationsLoader(CoreDataManage& dbManager,
                                  std::shared_ptr<const FastOperationsDataSource> dataSource = {});

    // True only when payments were waiting and every one became a record. False at once with
    // nobody logged in, nothing waiting or a shared store that cannot be read (the store is
    // left as it is; its payments wait for the next import).
    bool loadFastOperations();

    // Creates and stores the record of one payment; false when the store refused it.
    bool makeRecord(const FastOperationDTO& payment);

    // Replaces the ids the data source no longer offers; true when one was replaced.
    static bool checkLoadedRecord(FastOperationDTO& payment, const FastOperationsDataSource& dataSource);

private:
    void checkLoadedRecords(std::vector<FastOperationDTO>& payments) const;
    static void reportMalformedPayment(const QVariant& payment);

    CoreDataManage& dbManager_;
    std::shared_ptr<const FastOperationsDataSource> dataSource_;
};
