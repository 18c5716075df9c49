#pragma once
// When the application synchronises on its own: a repeating timer while a user other than the
// demo user is logged in and the period is at least a second; with the period -1 one run each
// time the application goes to the background (never for the demo user either).
#include <QString>

#include <optional>

class SyncTimerRules {
public:
    // The timer's period in seconds, or none when no timer runs. `identString` is the logged-in
    // user's (null: nobody).
    static std::optional<int> timerPeriod(const QString& identString, int interval);
    static bool synchronizesOnEnteringBackground(const QString& identString, int interval);
    static bool isDemo(const QString& identString);
};
