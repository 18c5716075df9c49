#pragma once
// One row of the balance list: a place with its currency lines, or the total row (no place).
// `closed` is the collapse mark: a closed row shows no amounts and counts for nothing in the
// total. `index` is the row's position in the finished list.
#include "store/entities/MyObject.h"
#include "store/entities/SubBalanceObject.h"

#include <QString>

#include <optional>
#include <vector>

struct BalanceRow {
    std::optional<MyObject> place;
    QString name; // the place's name, or the total's title
    bool closed = false;
    std::vector<SubBalanceObject> currencies; // never empty for a place
    int index = 0;

    static constexpr const char* totalKey = "total";

    bool isTotal() const { return !place.has_value(); }
    // The row's key in the collapse state: the place id as decimal text, or "total".
    QString key() const { return place ? QString::number(place->moId) : QString::fromLatin1(totalKey); }
};
