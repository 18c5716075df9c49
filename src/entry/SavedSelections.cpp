/*
 * Maps each Choice to a fixed user-defaults key and reads, writes or clears the remembered ids
 * through the injected UserDefaults; the shared instance uses the standard one.
 */
#include "entry/SavedSelections.h"

#include "platform/UserDefaults.h"

namespace {

// Indexed by the Choice value, so the order here must match the enum's order, with one key per
// enumerator.
constexpr std::array<const char*, 12> keys{
    "keyExpensesSelectedPlace",    "keyExpensesSelectedCategory",        "keyExpensesSelectedCurrency",
    "keyIncomesSelectedPlace",     "keyIncomesSelectedSource",           "keyIncomesSelectedCurrency",
    "keyMoveMoneySelectedPlace",   "keyMoveMoneySelectedDestination",    "keyMoveMoneySelectedCurrency",
    "keyChangeMoneySelectedPlace", "keyChangeMoneySelectedSellCurrency", "keyChangeMoneySelectedBuyCurrency",
};

} // namespace

SavedSelections& SavedSelections::sharedSavedSelections()
{
    static SavedSelections shared(UserDefaults::standard());
    return shared;
}

SavedSelections::SavedSelections(UserDefaults& defaults)
    : userDefaults_(defaults)
{
}

qint32 SavedSelections::selectedID(Choice choice) const
{
    return qint32(userDefaults_.integerForKey(keyOf(choice)));
}

void SavedSelections::setSelectedID(Choice choice, qint32 id)
{
    userDefaults_.setValue(keyOf(choice), id);
    // Each write is synchronised at once rather than batched.
    userDefaults_.synchronize();
}

void SavedSelections::clearSelections()
{
    for (const Choice choice : allChoices())
        userDefaults_.removeObjectForKey(keyOf(choice));
    userDefaults_.synchronize();
}

QString SavedSelections::keyOf(Choice choice)
{
    return QString::fromLatin1(keys[std::size_t(choice)]);
}

const std::array<SavedSelections::Choice, 12>& SavedSelections::allChoices()
{
    static const std::array<Choice, 12> all = [] {
        // Relies on the enumerators running from 0 to 11 without gaps; the list is built once, on
        // the first call.
        std::array<Choice, 12> choices{};
        for (std::size_t i = 0; i < choices.size(); ++i)
            choices[i] = Choice(i);
        return choices;
    }();
    return all;
}
