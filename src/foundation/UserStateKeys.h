#pragma once
// The keys of a user's state dictionary (see UserStateDictionary), in one place: the engine
// writes the run's keys and the synchronisation screen reads them; the balance screens keep
// their choices under theirs.
#include <QLatin1String>

namespace UserStateKeys {

// The failure text of the last run or login; absent after a run that succeeded.
inline constexpr QLatin1String errorText("errorText");
// When the last run ended.
inline constexpr QLatin1String date("date");
// The summary of the last run's changes, with its own "date".
inline constexpr QLatin1String commonChanges("CommonChanges");
// Present while the user's first full load has not completed.
inline constexpr QLatin1String dataNotInitialized("dataNotInitialized");
// The id of the currency balances are recalculated into; absent: each in its own currency.
inline constexpr QLatin1String balanceTargetCurrencyId("keyBalanceStateTargetCurrencyId");
// The collapsed rows of the balance list: place id as decimal text (or "total") -> true.
inline constexpr QLatin1String balanceCollapsedRows("keyBalanceStateGroupCloseOrShow");

} // namespace UserStateKeys
