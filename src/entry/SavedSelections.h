#pragma once
// The last place, category or source and currency chosen on each tab of the operation screen,
// kept as ids in the standard user defaults so that they survive a restart. The keys are not
// per user: logout clears them all. A missing key reads 0, meaning nothing is remembered. The
// ids may go stale (a synchronisation can delete the object); readers check that it still
// exists before they use it. Main thread only; every write reaches the disk at once.
#include <QString>

#include <array>

class UserDefaults;

class SavedSelections {
public:
    enum class Choice {
        expensesPlace,
        expensesCategory,
        expensesCurrency,
        incomesPlace,
        incomesSource,
        incomesCurrency,
        moveMoneyPlace,
        moveMoneyDestination,
        moveMoneyCurrency,
        changeMoneyPlace,
        changeMoneySellCurrency,
        changeMoneyBuyCurrency,
    };

    // The instance on the standard user defaults, made on first use.
    static SavedSelections& sharedSavedSelections();
    explicit SavedSelections(UserDefaults& defaults);

    qint32 selectedID(Choice choice) const;
    void setSelectedID(Choice choice, qint32 id);
    // Removes all twelve keys, then writes once.
    void clearSelections();

    static QString keyOf(Choice choice);
    static const std::array<Choice, 12>& allChoices();

private:
    UserDefaults& userDefaults_;
};
