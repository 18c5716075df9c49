#pragma once
// Which rows of the balance list the user has collapsed: the place ids as decimal text and
// "total", kept per user in the per-user state dictionary (key -> true for each collapsed row).
#include "reports/BalanceRow.h"

#include <QSet>
#include <QString>

#include <vector>

class BalanceCollapseState {
public:
    // The user's stored state (empty when none).
    explicit BalanceCollapseState(QString identString);

    const QSet<QString>& keys() const { return keys_; }
    // Opens a closed row or closes an open one, marks the row and stores the state.
    void toggle(BalanceRow& row);
    // After a build: when the state names more rows than the list has places, stores only the
    // places now closed (the total's mark is not carried over); the state in memory stays.
    void dropStaleKeys(const std::vector<BalanceRow>& list) const;

private:
    void store(const QSet<QString>& keys) const;

    QString identString_;
    QSet<QString> keys_;
};
