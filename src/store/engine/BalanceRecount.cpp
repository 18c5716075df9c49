/*
 * Keeps the family's saved balances: calculateBalance rebuilds them by summing records per place
 * and currency, while setExternalBalance and createBalance write the service's balances instead.
 * findMismatch and checkBalance compare the stored rows with the service's list in whole cents,
 * and a mismatch is turned into one saved error report carrying record counts, recent actions and
 * both sides. The recount and the writes of service balances hold the SavedBalanceUpkeep named
 * lock. Most methods do nothing and answer success when there is no current family or user, and a
 * user flag records whether the balances were confirmed.
 */
#include "store/engine/BalanceRecount.h"

#include "foundation/Cents.h"
#include "foundation/Days.h"
#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "platform/NamedLock.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/common/StoreErrorReport.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

#include <cmath>
#include <cstdlib>

namespace {

// Differences up to this many cents still agree: 1 cent passes, 2 cents fail.
constexpr qint64 toleratedCents = 1;

// The local amount in whole cents, halves to the even neighbour.
qint64 localCents(const SavedBalance& row)
{
    // Example: a balance of -3.999 gives -400 cents, and 0.125 gives 12.5 and becomes 12.
    return qint64(std::nearbyint(row.balance * 100.0));
}

QVariant describeRow(const SavedBalance& row)
{
    // These four fields identify the row in the report: amount, currency id, family id and place
    // id.
    return QVariantMap{{QStringLiteral("balance"), row.balance},
                       {QStringLiteral("currencyID"), row.currencyID},
                       {QStringLiteral("familyID"), row.familyID},
                       {QStringLiteral("repositiryID"), row.repositiryID}};
}

QVariant describeRows(const std::vector<SavedBalance>& rows)
{
    QVariantList list;
    for (const SavedBalance& row : rows)
        list.append(describeRow(row));
    return list;
}

} // namespace

StoreStatus BalanceRecount::calculateBalance()
{
    // With no current family there is nothing to recount, and the call answers success.
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (!family)
        return {};
    // Held for the whole recount, so other balance updates that take the same lock cannot
    // interleave with the deletion and the reinsertion.
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    // The cut-off is nextDay of now; the sum below counts only records dated before it, so records
    // at or after it are left out of the saved rows.
    manager_.setRecountDate(nextDay(Clock::shared().now()));
    // The counter restarts at 0 with each recount and is later printed in the mismatch report.
    manager_.setRecountRecordCounter(0);
    // The old rows go in the same transaction as the new ones come: no reader ever sees a
    // family without balances.
    const auto recount = [&]() -> StoreStatus {
        // The deletion is not saved on its own: saveOrUndo at the end saves it together with the
        // inserts, or undoes both.
        LW_TRY(deleteFamilyRows());
        return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
            // One sum per place and currency of the family, from the records dated before the
            // recount date; sums that round to less than a cent get no row. The records are
            // read in one pass (CROSS JOIN keeps them the outer loop) rather than by place.
            auto sums = c.prepare(QStringLiteral(
                "SELECT p.\"pk\", p.\"moId\", cu.\"pk\", cu.\"moId\", SUM(r.\"difference\") "
                "FROM \"Record\" r "
                "CROSS JOIN \"MyObject\" p ON p.\"pk\" = r.\"account\" "
                "CROSS JOIN \"ObjectType\" t ON t.\"pk\" = p.\"objectType\" AND t.\"family\" = ?1 AND t.\"moId\" = ?2 "
                "CROSS JOIN \"Currency\" cu ON cu.\"pk\" = r.\"currency\" AND cu.\"family\" = ?1 "
                "WHERE r.\"operationDate\" < ?3 "
                "GROUP BY p.\"pk\", cu.\"pk\" ORDER BY p.\"pk\", cu.\"pk\""));
            if (!sums)
                return sums.error();
            SqliteStatement& s = sums.value();
            // ?1 ties both the place's object type and the currency to the family, ?2 limits
            // places to the repository type, and ?3 is the cut-off date.
            s.bind(1, family->pk).bind(2, qint32(ObjectType::repository)).bind(3, manager_.recountDate());
            for (;;) {
                auto row = s.step();
                // step answers an error, false when the rows are exhausted (the recount
                // succeeded), or true for a row.
                if (!row)
                    return row.error();
                if (!row.value())
                    return {};
                // Tested after rounding, as the rows are kept: -0.005 is a row of -0.01.
                const double sum = roundToCents(s.doubleAt(4));
                // Example: a sum of 0.004 rounds to 0.00 and is skipped, while 0.006 rounds to
                // 0.01 and gets a row.
                if (std::fabs(sum) < 0.01)
                    continue;
                SavedBalance balance;
                balance.balance = sum;
                // Both the local keys (pk) and the ids (moId) of the place and the currency are
                // stored in the row.
                balance.repository = s.int64At(0);
                balance.repositiryID = qint32(s.int64At(1));
                balance.currency = s.int64At(2);
                balance.currencyID = qint32(s.int64At(3));
                balance.familyID = family->moId;
                // A failed insert ends the recount, and saveOrUndo then undoes the deletion as
                // well.
                if (auto inserted = EntityTable<SavedBalance>::insert(c, balance); !inserted)
                    return inserted;
            }
        });
    };
    // recount() runs first, and its status decides whether saveOrUndo saves or undoes.
    return manager_.saveOrUndo(recount());
}

StoreResult<std::optional<std::vector<SavedBalance>>> BalanceRecount::savedBalances()
{
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (!family)
        return std::optional<std::vector<SavedBalance>>();
    // The family is matched by its moId, the same id the recount writes into familyID.
    return manager_.getEntities<SavedBalance>("WHERE \"familyID\" = ?1 ORDER BY \"pk\"", {family->moId});
}

StoreStatus BalanceRecount::deleteFamilyRows()
{
    LW_TRY_ASSIGN(rows, savedBalances());
    // If there are no rows, nothing is deleted and the call succeeds.
    if (rows)
        LW_TRY(manager_.deleteCollection(*rows));
    return {};
}

StoreStatus BalanceRecount::removeBalances()
{
    LW_TRY(deleteFamilyRows());
    // A failed deletion returns before saving; otherwise the deletion is saved at once.
    return manager_.saveData();
}

StoreResult<std::optional<std::vector<SavedBalance>>> BalanceRecount::savedBalancesForServerComparison()
{
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (!family)
        return std::optional<std::vector<SavedBalance>>();
    // Hidden places and rows between -0.01 and 0.01 are left out, so they are never reported as a
    // local balance without a server item.
    return manager_.getEntities<SavedBalance>(
        "WHERE \"familyID\" = ?1 AND \"repository\" IN (SELECT \"pk\" FROM \"MyObject\" WHERE \"isHidden\" = 0) "
        "AND (\"balance\" >= 0.01 OR \"balance\" <= -0.01) ORDER BY \"pk\"",
        {family->moId});
}

StoreStatus BalanceRecount::setExternalBalance(const QVariantList& serverBalances)
{
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    // One transaction: readers see the old rows or the service's, never none.
    const auto replace = [&]() -> StoreStatus {
        LW_TRY(deleteFamilyRows());
        // An item whose place or currency is not stored, or any item when there is no family, is
        // skipped with success rather than failing the replacement.
        for (const QVariant& item : serverBalances)
            LW_TRY(writeServerRow(item.toMap()));
        return manager_.saveData();
    };
    if (auto done = replace(); !done) {
        // Rolling back undoes the deletion too, so a failure leaves the old rows in place.
        manager_.rollback();
        return done;
    }
    return {};
}

StoreStatus BalanceRecount::createBalance(const QVariantMap& serverBalance)
{
    NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
    LW_TRY(writeServerRow(serverBalance));
    return manager_.saveData();
}

StoreStatus BalanceRecount::writeServerRow(const QVariantMap& serverBalance)
{
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (!family)
        return {};
    LW_TRY_ASSIGN(currency,
                  manager_.existentCurrencyByID(WireFormat::int32(serverBalance.value(QStringLiteral("currency_id")))));
    LW_TRY_ASSIGN(place,
                  manager_.existentMyObjectByID(WireFormat::int32(serverBalance.value(QStringLiteral("place_id")))));
    if (!currency || !place)
        return {};
    SavedBalance row;
    // The amount and the ids come from the item itself; the looked-up rows supply only the local
    // keys.
    row.setDataFromDictionary(serverBalance);
    // One row per place and currency: an item the service repeats adds to the same row.
    return manager_.perform([&](SqliteConnection& c) {
        // Example: items of 5.00 and 2.50 for one place and currency leave a row of 7.50 after
        // setExternalBalance has cleared the rows.
        return SavedBalanceUpkeep::add(
            c, SavedBalanceUpkeep::Key{family->moId, row.repositiryID, row.currencyID, place->pk, currency->pk},
            row.balance);
    });
}

StoreResult<std::optional<BalanceRecount::Mismatch>>
BalanceRecount::findMismatch(const QVariantList& serverBalances, QVariant* serverValue, QVariant* localValue)
{
    // Fills whichever out-parameters the caller passed, then answers the code.
    const auto found = [&](Mismatch code, const QVariant& server, const QVariant& local) {
        if (serverValue)
            *serverValue = server;
        if (localValue)
            *localValue = local;
        return std::optional<Mismatch>(code);
    };
    // A copy so matched items can be erased; after the first loop, what remains are server items
    // that no local row claimed.
    QVariantList working = serverBalances;
    LW_TRY_ASSIGN(localRows, savedBalancesForServerComparison());
    const std::vector<SavedBalance> locals = allRows(std::move(localRows));
    for (const SavedBalance& row : locals) {
        const qint64 local = localCents(row);
        const auto match = std::find_if(working.begin(), working.end(), [&](const QVariant& item) {
            const QVariantMap map = item.toMap();
            // The ids are compared as text, so a server id sent as a number or as a string matches
            // alike.
            return map.value(QStringLiteral("currency_id")).toString() == QString::number(row.currencyID) &&
                map.value(QStringLiteral("place_id")).toString() == QString::number(row.repositiryID);
        });
        // A local balance within 1 cent that has no server item falls through and is compared with
        // 0; for example 1 cent passes and 3 cents fails.
        if (match == working.end() && std::llabs(local) > toleratedCents)
            return found(localWithoutServer, working, describeRow(row));
        const qint64 server =
            match == working.end() ? 0 : WireFormat::int64(match->toMap().value(QStringLiteral("sum")));
        if (std::llabs(server - local) > toleratedCents)
            return found(serverDiffers, *match, describeRow(row));
        // Erased so that it cannot match another local row and is not checked again in the second
        // loop.
        if (match != working.end())
            working.erase(match);
    }
    for (const QVariant& item : working) {
        const QVariantMap map = item.toMap();
        const qint64 server = WireFormat::int64(map.value(QStringLiteral("sum")));
        // Server items of at most 1 cent are accepted without a local row.
        if (std::llabs(server) <= toleratedCents)
            continue;
        const qint32 currencyId = WireFormat::int32(map.value(QStringLiteral("currency_id")));
        const qint32 placeId = WireFormat::int32(map.value(QStringLiteral("place_id")));
        // Searches all local rows, including those that already matched, so a second server item
        // for the same place and currency is compared with that row.
        const auto row = std::find_if(locals.begin(), locals.end(), [&](const SavedBalance& local) {
            return local.currencyID == currencyId && local.repositiryID == placeId;
        });
        // Here the report carries every local row.
        if (row == locals.end())
            return found(serverWithoutLocal, item, describeRows(locals));
        if (std::llabs(server - localCents(*row)) > toleratedCents)
            return found(leftOverDiffers, item, describeRow(*row));
    }
    return std::optional<Mismatch>();
}

StoreResult<bool> BalanceRecount::checkBalance(const QVariantList& serverBalances)
{
    // A restricted member first takes the service's balances, so the comparison below runs against
    // the rows that were just written.
    if (manager_.isCurrentUserRestricted())
        LW_TRY(setExternalBalance(serverBalances));
    QVariant server, local;
    LW_TRY_ASSIGN(mismatch, findMismatch(serverBalances, &server, &local));
    if (!mismatch)
        return true;
    // Only the first mismatch found is reported.
    sendMissmatchBalanceEmailWithCode(*mismatch, server, local);
    return false;
}

StoreResult<qint64> BalanceRecount::getFutureRecordsNumber()
{
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (!family)
        return qint64(0);
    // Before the first recount the cut-off is the start of tomorrow, as a recount would set it.
    const QDateTime since = manager_.recountDate().isValid() ? manager_.recountDate() : nextDay(Clock::shared().now());
    return countRecords("SELECT count(*) FROM \"Record\" WHERE \"user\" IN "
                        "(SELECT \"pk\" FROM \"User\" WHERE \"family\" = ?1) AND \"operationDate\" >= ?2",
                        {family->pk, since});
}

StoreResult<qint64> BalanceRecount::getTotalRecordsNumber()
{
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (!family)
        return qint64(0);
    return countRecords("SELECT count(*) FROM \"Record\" WHERE \"user\" IN "
                        "(SELECT \"pk\" FROM \"User\" WHERE \"family\" = ?1)",
                        {family->pk});
}

StoreResult<qint64> BalanceRecount::countRecords(const char* sql, const QVariantList& parameters)
{
    // An error from opening the store is returned before the connection is used.
    LW_TRY(manager_.open());
    LW_TRY_ASSIGN(statement, manager_.connection()->cached(QString::fromLatin1(sql)));
    // Parameters are bound in list order to ?1, ?2 and so on.
    for (int i = 0; i < parameters.size(); ++i)
        statement->bind(i + 1, parameters[i]);
    LW_TRY_ASSIGN(row, statement->step());
    // If no row comes back the count is 0.
    const qint64 count = row ? statement->int64At(0) : 0;
    statement->reset();
    return count;
}

StoreStatus BalanceRecount::setBalanceCorrected(bool corrected)
{
    const auto& user = manager_.currentUser();
    // With no current user nothing is stored, and the call answers success.
    if (!user)
        return {};
    LW_TRY_ASSIGN(row, manager_.getEntity<User>("WHERE \"pk\" = ?1", {user->pk}));
    if (!row)
        return {};
    // The column stores the opposite: true means the balances are not confirmed.
    row->isNonCorrectBalanced = !corrected;
    LW_TRY(manager_.update(*row));
    return manager_.saveData();
}

StoreResult<bool> BalanceRecount::userIsBalanceCorrected()
{
    const auto& user = manager_.currentUser();
    if (!user)
        return false;
    LW_TRY_ASSIGN(row, manager_.getEntity<User>("WHERE \"pk\" = ?1", {user->pk}));
    // A user row that is missing reads as not confirmed.
    return row && !row->isNonCorrectBalanced;
}

void BalanceRecount::sendMissmatchBalanceEmailWithCode(int code, const QVariant& serverBalance,
                                                       const QVariant& localBalance)
{
    // Count errors are printed as 0 in the body below instead of stopping the report.
    const auto future = getFutureRecordsNumber();
    const auto total = getTotalRecordsNumber();
    const QString line = StoreErrorReport::line();
    QString body = QStringLiteral("\n\nThere was an error while checking balances matched...\n") +
        StoreErrorReport::environmentLines() + line + QStringLiteral("\n\nError info:\n\n") + line;
    const QStringList entries{
        QStringLiteral("countBalance number of records : %1").arg(manager_.recountRecordCounter()),
        QStringLiteral("number of future records : %1").arg(future ? future.value() : 0),
        QStringLiteral("total number of records: %1").arg(total ? total.value() : 0),
        QStringLiteral("error code: %1").arg(code),
        QStringLiteral("last actions: %1").arg(StoreErrorReport::describe(takeLastActions())),
        QStringLiteral("action TIME: %1").arg(WireFormat::textFromDate(Clock::shared().now())),
        QStringLiteral("server balances: %1").arg(StoreErrorReport::describe(serverBalance)),
        QStringLiteral("local balances: %1").arg(StoreErrorReport::describe(localBalance)),
    };
    for (const QString& entry : entries)
        body += QStringLiteral("\n\n") + entry;
    body += QStringLiteral("\n\n") + line + QStringLiteral("\n\n");
    const auto& user = manager_.currentUser();
    // The report is filed with the current user's mail, or an empty one when there is no user.
    StoreErrorReport::save(QStringLiteral("Ledgerwick. Not matching balances report."), body,
                           user ? user->mail : QString());
}
