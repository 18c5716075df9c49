#pragma once
// The keys of a user's state dictionary (see UserStateDictionary), in one place: the engine
// writes them and the synchronisation screen reads them.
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

} // namespace UserStateKeys
