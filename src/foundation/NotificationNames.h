#pragma once
// The names of the notifications posted within the process, in one place, so a poster and its
// observers cannot drift apart. Screens observe them with themselves as the context and are
// called on the main thread; the engine posts every one of them from there.
#include <QLatin1String>

namespace NotificationNames {

// A run of the engine started (main thread, before its first request).
inline constexpr QLatin1String startSync("LWNotificationStartSync");
// A run, the widget import, a receipt or the icons changed stored data: screens reload.
inline constexpr QLatin1String syncFinished("LWNotificationSyncFinished");
// A run ended, whatever its outcome; the run flag is already off.
inline constexpr QLatin1String lastSync("LWNotificationLastSync");
// The calendar day or the clock changed under the application (midnight, a time change).
inline constexpr QLatin1String updateDate("LWNotificationUpdateDate");
// The registration exchange answered (its answer is the notification's user info).
inline constexpr QLatin1String userRegister("LWNotificationUserRegister");
// Asks the balance screen for a refresh, with a recount of the saved balances when one is due.
inline constexpr QLatin1String balanceNeedRecount("LWNotificationBalanceNeedRecount");
// The user chose how balances are shown (own currencies or one target currency).
inline constexpr QLatin1String balanceOptionsChanged("BalanceOptionsViewControllerNotificationName");

} // namespace NotificationNames
