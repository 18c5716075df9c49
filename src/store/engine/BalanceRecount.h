#pragma once
// The engine's side of saved balances: the full recount from the records, the comparison with
// the balances the service reports (with one error report for the first mismatch), the service's
// balances taking the place of the local ones for a restricted family member, and the user's
// "balances confirmed" flag. All amounts are compared in whole cents; 1 cent is tolerated.
#include "store/entities/SavedBalance.h"
#include "store/sqlite/StoreError.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class CoreDataManage;

class BalanceRecount {
public:
    // Why the server check failed.
    enum Mismatch : int {
        localWithoutServer = 1, // a local non-zero balance of a visible place has no server item
        serverDiffers = 2, // the server item of a local balance differs by 2 cents or more
        serverWithoutLocal = 3, // a server balance of 2 cents or more has no local row
        leftOverDiffers = 4, // a server item left over differs from its local row
    };

    explicit BalanceRecount(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    StoreStatus calculateBalance();
    StoreResult<std::optional<std::vector<SavedBalance>>> savedBalances();
    StoreStatus removeBalances();
    // The non-zero rows of visible places.
    StoreResult<std::optional<std::vector<SavedBalance>>> savedBalancesForServerComparison();
    StoreStatus setExternalBalance(const QVariantList& serverBalances);
    StoreStatus createBalance(const QVariantMap& serverBalance);
    // True when the server's balances agree with the local rows; the first mismatch is
    // reported (sendMissmatchBalanceEmail) and answers false.
    StoreResult<bool> checkBalance(const QVariantList& serverBalances);
    // The code of the first mismatch, without reporting it; nothing when they agree.
    StoreResult<std::optional<Mismatch>> findMismatch(const QVariantList& serverBalances,
                                                      QVariant* serverValue = nullptr, QVariant* localValue = nullptr);
    StoreResult<qint64> getFutureRecordsNumber();
    StoreResult<qint64> getTotalRecordsNumber();
    StoreStatus setBalanceCorrected(bool corrected);
    StoreResult<bool> userIsBalanceCorrected();

    void sendMissmatchBalanceEmailWithCode(int code, const QVariant& serverBalance, const QVariant& localBalance);

private:
    StoreStatus deleteFamilyRows();
    StoreStatus writeServerRow(const QVariantMap& serverBalance);
    StoreResult<qint64> countRecords(const char* sql, const QVariantList& parameters);

    CoreDataManage& manager_;
};
