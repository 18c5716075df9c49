#pragma once
// A place of the balance list with its saved balances, as read together from the store.
#include "store/entities/MyObject.h"
#include "store/entities/SavedBalance.h"

#include <vector>

struct PlaceBalances {
    MyObject place;
    std::vector<SavedBalance> balances;
};
