#pragma once
// What the loan picker hands back to the screen whose category or source picker opened it: the
// name of a known debt place to lend to or borrow from, or loan mode for a new one (whose name
// the user types on the form).
#include <QString>

class SelectRepositoryForLendDelegate {
public:
    virtual ~SelectRepositoryForLendDelegate() = default;
    virtual void selectLendWithName(const QString& name) = 0;
    virtual void switchLend() = 0;
};
