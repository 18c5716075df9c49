#pragma once
// The screens' place lists (balance screen, place pickers, lending and borrowing) on a manager
// whose connection belongs to the main thread. Before every list the instance points itself at
// the engine's current user, so it follows logins and logouts without being told.
#include "store/engine/CoreDataManage.h"

#include <functional>

class UICoreDataManage : public CoreDataManage {
public:
    // The shared instance of the main thread; attaches to the store the engine has migrated.
    static UICoreDataManage& sharedUICoreDataManage();

    explicit UICoreDataManage(QString storeDirectory = defaultStoreDirectory());

    // Where the engine's current user id is read (the engine sets it; by default the logged-in
    // user of the process-wide state).
    static void setEngineUserIdSource(std::function<qint64()> source);

    // Visible places with a balance or without any record; own purse first. Answers an empty
    // list when the family has places but none passes.
    StoreResult<std::optional<std::vector<MyObject>>> repositoriesForBalance();
    // Visible places, debt places only without auto-hide or with a balance; own purse first.
    StoreResult<std::optional<std::vector<MyObject>>> repositoriesForSelection();
    // Visible debt places without auto-hide or with a balance.
    StoreResult<std::optional<std::vector<MyObject>>> repositoriesForLendBorrow();

private:
    struct PlaceFacts {
        MyObject place;
        bool hasBalance = false;
        bool hasRecords = false;
    };
    // The current family's places sorted by `sort`, with what the lists test; nothing without.
    StoreResult<std::optional<std::vector<PlaceFacts>>> placesWithFacts();
    StoreResult<std::optional<std::vector<MyObject>>> list(const std::function<bool(const PlaceFacts&)>& passes,
                                                           bool ownPurseFirst, bool emptyIsNothing);
};
