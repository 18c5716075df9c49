#pragma once
// The names of the notifications posted within the process, in one place, so a poster and its
// observers cannot drift apart. Screens observe them with themselves as the context and are
// called on the main thread. (What changed in the store, the run's start and end and a new day
// are told through StoreEvents instead.)
#include <QLatin1String>

namespace NotificationNames {

// The registration exchange answered (its answer is the notification's user info).
inline constexpr QLatin1String userRegister("LWNotificationUserRegister");
// The user chose how balances are shown (own currencies or one target currency).
inline constexpr QLatin1String balanceOptionsChanged("BalanceOptionsViewControllerNotificationName");

} // namespace NotificationNames
