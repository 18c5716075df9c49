/*
 * Builds the screens' place lists from the current family's places. Every list goes through
 * placesWithFacts, which first points the manager at the engine's current user. It then marks each
 * place with whether it has a nonzero saved balance and whether any record names it, and sorts the
 * places by `sort`. list applies a screen's filter, may move the user's own purse to the front,
 * and decides how an empty result is answered. The user-id source is process-wide, and one mutex
 * guards both replacing it and calling it.
 */
#include "store/screens/UICoreDataManage.h"

#include "foundation/GlobalState.h"
#include "platform/DispatchQueue.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

#include <algorithm>
#include <mutex>

namespace {

// The source is called while this lock is held, and std::mutex is not recursive, so a source that
// calls setEngineUserIdSource would deadlock.
std::mutex sourceMutex;

std::function<qint64()>& engineUserIdSource()
{
    // A function-local static, so the default exists before any setter runs; it calls
    // currentUserId() on every read rather than once.
    static std::function<qint64()> source = [] { return currentUserId(); };
    return source;
}

qint64 engineUserId()
{
    std::lock_guard<std::mutex> hold(sourceMutex);
    return engineUserIdSource()();
}

} // namespace

UICoreDataManage& UICoreDataManage::sharedUICoreDataManage()
{
    static UICoreDataManage shared;
    return shared;
}

UICoreDataManage::UICoreDataManage(QString storeDirectory)
    : CoreDataManage(std::move(storeDirectory), Opening::attach)
{
}

void UICoreDataManage::setEngineUserIdSource(std::function<qint64()> source)
{
    std::lock_guard<std::mutex> hold(sourceMutex);
    engineUserIdSource() = std::move(source);
}

StoreResult<std::optional<std::vector<UICoreDataManage::PlaceFacts>>> UICoreDataManage::placesWithFacts()
{
    // Re-establishing the user before each list is what makes the lists follow logins and logouts;
    // a failure here aborts the list with that error.
    LW_TRY(establishCurrentUserByID(engineUserId()));
    LW_TRY_ASSIGN(places, placesCurrentFamily());
    if (!places)
        return std::optional<std::vector<PlaceFacts>>();
    // One cached statement answers both facts for a place: ?1 is bound once to the place pk and
    // used by both subqueries, and each EXISTS yields 0 or 1.
    LW_TRY_ASSIGN(balance,
                  connection()->cached(
                      QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"SavedBalance\" WHERE \"repository\" = ?1 AND "
                                     "\"balance\" != 0.0), EXISTS (SELECT 1 FROM \"Record\" WHERE \"account\" = ?1)")));
    std::vector<PlaceFacts> facts;
    for (MyObject& place : *places) {
        LW_TRY_ASSIGN(row, balance->bind(1, place.pk).step());
        // With no row, both facts stay false.
        const bool hasBalance = row && balance->int64At(0) != 0;
        const bool hasRecords = row && balance->int64At(1) != 0;
        // The reset lets the next place rebind the same cached statement.
        balance->reset();
        facts.push_back({std::move(place), hasBalance, hasRecords});
    }
    // A stable sort keeps the fetched order among places with equal `sort`.
    std::stable_sort(facts.begin(), facts.end(),
                     [](const PlaceFacts& a, const PlaceFacts& b) { return a.place.sort < b.place.sort; });
    return std::optional<std::vector<PlaceFacts>>(std::move(facts));
}

StoreResult<std::optional<std::vector<MyObject>>>
UICoreDataManage::list(const std::function<bool(const PlaceFacts&)>& passes, bool ownPurseFirst, bool emptyIsNothing)
{
    LW_TRY_ASSIGN(facts, placesWithFacts());
    if (!facts)
        return std::optional<std::vector<MyObject>>();
    std::vector<MyObject> places;
    for (const PlaceFacts& fact : *facts) {
        if (passes(fact))
            places.push_back(fact.place);
    }
    // The own purse moves only when exactly one place has nuid equal to the user id, for example
    // A(sort 1), B(own), C becomes B, A, C; with none or two matches the sort order stands.
    if (ownPurseFirst) {
        const qint64 user = userID();
        const auto own = [&](const MyObject& place) { return place.nuid == user; };
        if (std::count_if(places.begin(), places.end(), own) == 1)
            std::stable_partition(places.begin(), places.end(), own);
    }
    // With emptyIsNothing an empty result reads the same as a family without places; otherwise the
    // caller gets an empty list.
    if (places.empty() && emptyIsNothing)
        return std::optional<std::vector<MyObject>>();
    return std::optional<std::vector<MyObject>>(std::move(places));
}

StoreResult<std::optional<std::vector<MyObject>>> UICoreDataManage::repositoriesForBalance()
{
    // Example: a visible place with records and a zero balance is dropped, while a visible place
    // without records is kept even at zero.
    return list([](const PlaceFacts& f) { return !f.place.isHidden && (f.hasBalance || !f.hasRecords); }, true, false);
}

StoreResult<std::optional<std::vector<MyObject>>> UICoreDataManage::repositoriesForSelection()
{
    return list(
        [](const PlaceFacts& f) {
            // Non-debt places always pass; a debt place with auto-hide passes only with a nonzero
            // balance.
            return !f.place.isHidden && (!f.place.isForDuty || !f.place.isAutohide || f.hasBalance);
        },
        true, true);
}

StoreResult<std::optional<std::vector<MyObject>>> UICoreDataManage::repositoriesForLendBorrow()
{
    return list(
        [](const PlaceFacts& f) {
            // Only debt places pass, and the own purse is not moved to the front.
            return !f.place.isHidden && f.place.isForDuty && (!f.place.isAutohide || f.hasBalance);
        },
        false, true);
}
